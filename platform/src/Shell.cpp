#include "platform/Shell.h"

#include <dlfcn.h>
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

// GIO and the libraries behind it cost every start of every program a few
// milliseconds; only this rare fallback needs them, so they are loaded on
// first use. The declarations come from GIO's own headers.
struct Gio {
    decltype(&g_free) free = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_type_check_instance_is_a) instanceIsA = nullptr;
    decltype(&g_file_new_for_path) fileNewForPath = nullptr;
    decltype(&g_file_get_uri) fileGetUri = nullptr;
    decltype(&g_app_info_get_default_for_type) defaultForType = nullptr;
    decltype(&g_app_info_launch_uris) launchUris = nullptr;
    decltype(&g_desktop_app_info_get_type) desktopAppInfoType = nullptr;
    decltype(&g_desktop_app_info_launch_uris_as_manager_with_fds) launchAsManager = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Nothing when GIO is not installed (the fallback is then unavailable).
const Gio* LoadGio() {
    static const std::optional<Gio> gio = []() -> std::optional<Gio> {
        // Never unloaded: GIO registers types that cannot be taken back.
        void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            OutputDebugText(std::string("cannot load GIO: ") + ::dlerror() + "\n");
            return std::nullopt;
        }
        Gio functions;
        if (!Resolve(library, "g_free", functions.free) ||
            !Resolve(library, "g_object_unref", functions.objectUnref) ||
            !Resolve(library, "g_error_free", functions.errorFree) ||
            !Resolve(library, "g_type_check_instance_is_a", functions.instanceIsA) ||
            !Resolve(library, "g_file_new_for_path", functions.fileNewForPath) ||
            !Resolve(library, "g_file_get_uri", functions.fileGetUri) ||
            !Resolve(library, "g_app_info_get_default_for_type", functions.defaultForType) ||
            !Resolve(library, "g_app_info_launch_uris", functions.launchUris) ||
            !Resolve(library, "g_desktop_app_info_get_type", functions.desktopAppInfoType) ||
            !Resolve(library, "g_desktop_app_info_launch_uris_as_manager_with_fds",
                     functions.launchAsManager)) {
            OutputDebugText("cannot load GIO: a function is missing\n");
            return std::nullopt;
        }
        return functions;
    }();
    return gio ? &*gio : nullptr;
}

// The target as GIO takes it: addresses as they are, paths as file URIs.
std::string TargetUri(const Gio& gio, std::string_view target) {
    if (HasUrlScheme(target)) {
        return std::string(target);
    }
    GFile* file = gio.fileNewForPath(std::string(target).c_str());
    gchar* uri = gio.fileGetUri(file);
    std::string result(uri);
    gio.free(uri);
    gio.objectUnref(file);
    return result;
}

// The default program for web pages, started by GIO with the target as one
// argument (GIO quotes it even inside an Exec line's "sh -c"); nothing when
// no such program is registered and installed.
std::optional<int> OpenWithWebBrowser(std::string_view target) {
    const Gio* gio = LoadGio();
    if (gio == nullptr) {
        return std::nullopt;
    }
    GAppInfo* browser = gio->defaultForType("text/html", FALSE);
    if (browser == nullptr) {
        return std::nullopt;
    }
    std::string uri = TargetUri(*gio, target);
    GList uris{uri.data(), nullptr, nullptr};
    GError* error = nullptr;
    gboolean launched = FALSE;
    if (gio->instanceIsA(reinterpret_cast<GTypeInstance*>(browser), gio->desktopAppInfoType())) {
        // Our standard output is read by the front end: the browser gets
        // none of it, and spawned directly, it needs no session bus.
        const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
        launched = gio->launchAsManager(reinterpret_cast<GDesktopAppInfo*>(browser), &uris, nullptr,
                                        G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                                        nowhere, nowhere, nowhere, &error);
        if (nowhere >= 0) {
            close(nowhere);
        }
    } else {
        launched = gio->launchUris(browser, &uris, nullptr, &error);
    }
    if (error != nullptr) {
        OutputDebugText("cannot open " + std::string(target) +
                        " with the web browser: " + error->message + "\n");
        gio->errorFree(error);
    }
    gio->objectUnref(browser);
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
