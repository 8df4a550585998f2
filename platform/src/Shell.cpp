#include "platform/Shell.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace platform {

namespace {

// xdg-open returns once the program is running, but on a bare desktop it
// runs the program itself; past this bound the open counts as done.
constexpr std::uint32_t kOpenWaitMs = 5000;

// xdg-open's exit status for a file that does not exist.
constexpr int kXdgOpenFileMissing = 2;

// Reaps a child nobody waits for, so it does not linger as a zombie.
void ReapInBackground(Process process) {
    std::thread([child = std::move(process)]() mutable { child.Wait(); }).detach();
}

bool HasUrlScheme(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2) {
        return false;  // a one-letter scheme would be a drive letter elsewhere
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = target[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) {
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The local file a target names, or nothing for other addresses.
std::optional<std::string> LocalPath(std::string_view target) {
    constexpr std::string_view kFileScheme = "file://";
    if (target.substr(0, kFileScheme.size()) == kFileScheme) {
        std::string_view rest = target.substr(kFileScheme.size());
        if (rest.empty() || rest.front() != '/') {
            return std::nullopt;  // file://host/... is not ours to check
        }
        std::string decoded;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 &&
                HexDigit(rest[i + 2]) >= 0) {
                decoded += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
                i += 2;
            } else {
                decoded += rest[i];
            }
        }
        return decoded;
    }
    if (HasUrlScheme(target)) {
        return std::nullopt;
    }
    return std::string(target);
}

// The target as GIO takes it: addresses as they are, paths as file URIs.
std::string TargetUri(std::string_view target) {
    if (HasUrlScheme(target)) {
        return std::string(target);
    }
    GFile* file = g_file_new_for_path(std::string(target).c_str());
    gchar* uri = g_file_get_uri(file);
    std::string result(uri);
    g_free(uri);
    g_object_unref(file);
    return result;
}

// The default program for web pages, started by GIO with the target as one
// argument (GIO quotes it even inside an Exec line's "sh -c"); nothing when
// no such program is registered and installed.
std::optional<int> OpenWithWebBrowser(std::string_view target) {
    GAppInfo* browser = g_app_info_get_default_for_type("text/html", FALSE);
    if (browser == nullptr) {
        return std::nullopt;
    }
    std::string uri = TargetUri(target);
    GList uris{uri.data(), nullptr, nullptr};
    GError* error = nullptr;
    gboolean launched = FALSE;
    if (G_IS_DESKTOP_APP_INFO(browser)) {
        // Our standard output is read by the front end: the browser gets
        // none of it, and spawned directly, it needs no session bus.
        const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
        launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
            G_DESKTOP_APP_INFO(browser), &uris, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
            nullptr, nullptr, nowhere, nowhere, nowhere, &error);
        if (nowhere >= 0) {
            close(nowhere);
        }
    } else {
        launched = g_app_info_launch_uris(browser, &uris, nullptr, &error);
    }
    if (error != nullptr) {
        OutputDebugText("cannot open " + std::string(target) +
                        " with the web browser: " + error->message + "\n");
        g_error_free(error);
    }
    g_object_unref(browser);
    return launched ? kShellOk : kShellFileNotFound;
}

}  // namespace

int ShellOpen(std::string_view target) {
    if (target.empty()) {
        return kShellFileNotFound;
    }
    if (const auto local = LocalPath(target); local && !PathExists(*local)) {
        return kShellFileNotFound;
    }
    ProcessOptions options;
    options.discardOutput = true;  // our standard output is read by the front end
    std::optional<Process> opener;
    const char* replacement = std::getenv("SCRIVOLA_OPEN_COMMAND");
    if (replacement != nullptr && *replacement != '\0') {
        opener = Process::Start(std::string(replacement) + " " + QuoteArgument(target), options);
    } else {
        opener = Process::StartArguments({"xdg-open", std::string(target)}, options);
    }
    if (!opener) {
        return kShellNoAssociation;
    }
    const auto exitCode = opener->WaitFor(kOpenWaitMs);
    if (!exitCode) {
        ReapInBackground(std::move(*opener));
        return kShellOk;
    }
    if (*exitCode == 0) {
        return kShellOk;
    }
    return *exitCode == kXdgOpenFileMissing ? kShellFileNotFound : kShellNoAssociation;
}

int ShellOpenDocument(std::string_view target) {
    const int shellResult = ShellOpen(target);
    if (shellResult > 32) {
        return shellResult;
    }
    return OpenWithWebBrowser(target).value_or(shellResult);
}

}  // namespace platform
