// scrivola_win: the desktop front end.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CConverterApp.h"
#include "CConverterDlg.h"
#include "CommandLineDocuments.h"
#include "FrontEndWiring.h"
#include "ScreenshotTour.h"
#include "platform/XdgDirectories.h"

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so it needs no display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        // SCRIVOLA_VERSION comes from the build; only this exact single argument is answered here.
        std::printf("scrivola_win %s\n", SCRIVOLA_VERSION);
        return 0;
    }
    platform::RequireHomeDirectory();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivola_win"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.scrivola"));

    // The front end's commands are given to the application before any hook is set, and the hook
    // itself runs once the window is ready.
    CConverterApp app(CreateFrontEndCommands());
    ScreenshotRequest screenshots;
    // A screenshot request takes precedence: when it is present, the command line is not read for
    // documents at all.
    if (ParseScreenshotRequest(QApplication::arguments(), screenshots)) {
        app.SetWindowReadyHook(
            [screenshots](CConverterDlg& window) { ScheduleScreenshotTour(window, screenshots); });
    } else {
        // Qt's argument list, program path first, is copied as std::string values for
        // CommandLineDocuments.
        std::vector<std::string> arguments;
        for (const QString& argument : QApplication::arguments()) {
            arguments.push_back(argument.toStdString());
        }
        const scrivola_win::PendingList documents = scrivola_win::CommandLineDocuments(arguments);
        // An empty list sets no hook, so the window opens with an empty list; the list is captured
        // by value and outlives this block.
        if (!documents.empty()) {
            app.SetWindowReadyHook(
                [documents](CConverterDlg& window) { window.AddDocumentsToList(documents); });
        }
    }
    // Run's result becomes the process exit status.
    return app.Run();
}
