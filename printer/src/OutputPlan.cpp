/*
 * Turns the printer's settings into an OutputPlan and derives the names the writer uses. A job
 * whose automatic output was set for it gets an exact path, and the format comes from that path's
 * extension. Any other job gets the default folder. The resolution is mapped to dots per inch in
 * both cases. Page file names and new-file names are also built here.
 */
#include "OutputPlan.h"

#include <cstdlib>
#include <ctime>

#include "platform/Paths.h"
#include "platform/XdgDirectories.h"

namespace folivo {

OutputPlan PlanOutput(const scrivola::PrinterSettings& settings, bool forThisJob) {
    OutputPlan plan;
    plan.resolutionDpi = ResolutionDpi(settings.Resolution);
    // All four conditions must hold. An empty AutomaticDirectory falls back to the default folder
    // even for this job, and format then stays Pdf.
    if (forThisJob && settings.AutomaticOutput == 1 && settings.AutomaticValue == 2 &&
        !settings.AutomaticDirectory.empty()) {
        plan.exactPath = true;
        plan.path = settings.AutomaticDirectory;
        plan.format = FormatForPath(plan.path);
    } else {
        plan.path = DefaultOutputFolder();
    }
    return plan;
}

OutputFormat FormatForPath(const std::string& path) {
    // The extension is lowered before comparing, so "Scan.TIFF" gives Tiff. A path with no
    // extension, or one such as ".gif", gives Pdf.
    const std::string extension = platform::ToLowerAscii(platform::SplitPath(path).extension);
    if (extension == ".tif" || extension == ".tiff") {
        return OutputFormat::Tiff;
    }
    if (extension == ".png") {
        return OutputFormat::Png;
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return OutputFormat::Jpeg;
    }
    if (extension == ".bmp") {
        return OutputFormat::Bmp;
    }
    return OutputFormat::Pdf;
}

bool IsSingleImageFormat(OutputFormat format) {
    return format == OutputFormat::Png || format == OutputFormat::Jpeg ||
           format == OutputFormat::Bmp;
}

int ResolutionDpi(int resolutionSetting) {
    static constexpr int kSteps[] = {72, 150, 200, 300, 600, 1200};
    // Values 0 to 5 index kSteps, so 3 gives 300. Values 6 to 35 are neither an index nor in range
    // and give 300, as does 5000, while 600 passes through as 600.
    if (resolutionSetting >= 0 && resolutionSetting < static_cast<int>(std::size(kSteps))) {
        return kSteps[resolutionSetting];
    }
    if (resolutionSetting >= 36 && resolutionSetting <= 2400) {
        return resolutionSetting;
    }
    return 300;
}

std::string PageFilePath(const std::string& firstPagePath, std::size_t pageNumber) {
    const platform::PathParts parts = platform::SplitPath(firstPagePath);
    // "_N" goes before the extension, so a first page with no extension gives just the name
    // followed by "_2".
    return parts.directory + parts.name + "_" + std::to_string(pageNumber) + parts.extension;
}

std::string DefaultOutputFolder() {
    // The user's own Documents folder; never a folder other users share.
    return platform::JoinPath(platform::DocumentsDirectory(), "Folivo");
}

std::string DefaultOutputName(long long unixSeconds, int attempt) {
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("folivo-") + stamp;
    // Attempt 1 leaves the stamp bare and attempt 3 appends "-3". WriteJobToNewFile tries the
    // attempts in turn until link() finds a free name.
    if (attempt >= 2) {
        name += "-" + std::to_string(attempt);
    }
    return name + ".pdf";
}

}  // namespace folivo
