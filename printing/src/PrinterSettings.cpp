/*
 * Maps PrinterSettings to its registry key through a table of 39 fields. Each field gives a value
 * name, a member pointer typed as integer, text or page size, and positions in the reading and
 * writing sequences. Loading resets to defaults, reads the key once, and fills fields in reading
 * order before picking out the job mark. Saving builds every value in writing order, then adds the
 * mark or lists it for removal, in a single WriteValues call. The job functions load the current
 * values, change only the four job values and the mark, and write with their own persistence.
 */
#include "printing/PrinterSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "printing/PrintJobMark.h"

namespace scrivola {
namespace {

using IntMember = std::int32_t PrinterSettings::*;
using TextMember = std::string PrinterSettings::*;
using PageSizeMember = float PrinterSettings::*;
using Member = std::variant<IntMember, TextMember, PageSizeMember>;

// The variant's alternative decides the stored form: a DWORD for integers, text for strings, and
// thousandths of a point for page sizes.
struct Field {
    const char* name;
    Member member;
    int readPosition;   // the printer's own reading and writing orders differ
    int writePosition;  // in two places; both are kept as the printer has them
};

constexpr int kFieldCount = 39;

// In declared order, with the positions of the reading and writing sequences.
const std::array<Field, kFieldCount> kFields = {{
    {"disable", &PrinterSettings::disable, 1, 1},
    {"Unit", &PrinterSettings::Unit, 18, 18},
    {"PageSelect", &PrinterSettings::PageSelect, 19, 19},
    {"PageSize", &PrinterSettings::PageSize, 20, 20},
    {"PageW", &PrinterSettings::PageW, 21, 21},
    {"PageH", &PrinterSettings::PageH, 22, 22},
    {"Margin", &PrinterSettings::Margin, 23, 23},
    {"Orientation", &PrinterSettings::Orientation, 24, 24},
    {"Scale", &PrinterSettings::Scale, 26, 27},
    {"Resolution", &PrinterSettings::Resolution, 25, 25},
    {"Compatible", &PrinterSettings::Compatible, 27, 26},
    {"Title", &PrinterSettings::Title, 33, 28},
    {"Subject", &PrinterSettings::Subject, 34, 29},
    {"Author", &PrinterSettings::Author, 35, 30},
    {"Keywords", &PrinterSettings::Keywords, 36, 31},
    {"Permission", &PrinterSettings::Permission, 30, 33},
    {"Encryption", &PrinterSettings::Encryption, 28, 32},
    {"EncryBits", &PrinterSettings::EncryBits, 29, 34},
    {"OwnerPass", &PrinterSettings::OwnerPass, 31, 35},
    {"UserPass", &PrinterSettings::UserPass, 32, 36},
    {"AutomaticOutput", &PrinterSettings::AutomaticOutput, 37, 37},
    {"AutomaticValue", &PrinterSettings::AutomaticValue, 38, 38},
    {"AutomaticDirectory", &PrinterSettings::AutomaticDirectory, 39, 39},
    {"General_OptimizeWeb", &PrinterSettings::General_OptimizeWeb, 12, 12},
    {"AutoView", &PrinterSettings::AutoView, 15, 15},
    {"OutFileType", &PrinterSettings::OutFileType, 16, 16},
    {"DefaultCharWidth", &PrinterSettings::DefaultCharWidth, 17, 17},
    {"AutoExec", &PrinterSettings::AutoExec, 13, 13},
    {"AutoExecProgram", &PrinterSettings::AutoExecProgram, 14, 14},
    {"CompressText", &PrinterSettings::CompressText, 2, 2},
    {"Compress_AutoZoomImages", &PrinterSettings::Compress_AutoZoomImages, 3, 3},
    {"Compress_ColorImages", &PrinterSettings::Compress_ColorImages, 4, 4},
    {"Compress_MonoColorImages", &PrinterSettings::Compress_MonoColorImages, 5, 5},
    {"Links_IsEnable", &PrinterSettings::Links_IsEnable, 6, 6},
    {"Links_BoderColor", &PrinterSettings::Links_BoderColor, 7, 7},
    {"Links_BoderType", &PrinterSettings::Links_BoderType, 8, 8},
    {"Links_LineStyle", &PrinterSettings::Links_LineStyle, 9, 9},
    {"Links_LineSize", &PrinterSettings::Links_LineSize, 10, 10},
    {"General_PageRotateAngle", &PrinterSettings::General_PageRotateAngle, 11, 11},
}};

// Each position column holds 1 to 39 exactly once, so the sorted order is fully defined and covers
// every field.
std::array<const Field*, kFieldCount> FieldsOrderedBy(int Field::*position) {
    std::array<const Field*, kFieldCount> ordered{};
    for (int i = 0; i < kFieldCount; ++i) {
        ordered[i] = &kFields[i];
    }
    std::sort(ordered.begin(), ordered.end(),
              [position](const Field* a, const Field* b) { return a->*position < b->*position; });
    return ordered;
}

using StoredValues = std::vector<std::pair<std::string, platform::RegistryValue>>;

// Names match without regard to case, so a stored "pagew" is found for PageW.
const platform::RegistryValue* FindValue(const StoredValues& values, std::string_view name) {
    const platform::RegistryValue* found = nullptr;
    for (const auto& [storedName, value] : values) {
        if (platform::EqualsIgnoreCase(storedName, name)) {
            found = &value;  // the last of duplicates wins, as on rewrite
        }
    }
    return found;
}

void ReadField(const Field& field, const StoredValues& stored, PrinterSettings& settings) {
    const platform::RegistryValue* value = FindValue(stored, field.name);
    const auto* dword = value ? std::get_if<std::uint32_t>(value) : nullptr;
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;

    // An integer keeps its default when the value is missing or is not a DWORD.
    if (const auto* member = std::get_if<IntMember>(&field.member)) {
        if (dword) {
            settings.*(*member) = static_cast<std::int32_t>(*dword);
        }
    } else if (const auto* member = std::get_if<TextMember>(&field.member)) {
        // Kept whole, even beyond the printer's field, so a save writes back
        // exactly what was stored.
        settings.*(*member) = text ? *text : std::string();
    } else {
        float& points = settings.*std::get<PageSizeMember>(field.member);
        // A missing page size goes through the stored form and back: the default 595 becomes
        // 595000 thousandths, then the same float product that a stored 595000 would give.
        points = PageSizeFromStored(dword ? *dword : PageSizeToStored(points));
    }
}

platform::RegistryValue StoredForm(const Field& field, const PrinterSettings& settings) {
    if (const auto* member = std::get_if<IntMember>(&field.member)) {
        // An integer is stored as its 32-bit pattern, so Permission's default -4 is written as
        // 4294967292 and read back as -4.
        return static_cast<std::uint32_t>(settings.*(*member));
    }
    if (const auto* member = std::get_if<TextMember>(&field.member)) {
        return settings.*(*member);
    }
    return PageSizeToStored(settings.*std::get<PageSizeMember>(field.member));
}

bool WritePrinterSettings(
    const PrinterSettings& settings,
    platform::Registry::Persistence persistence = platform::Registry::Persistence::Lasting) {
    StoredValues values;
    values.reserve(kFieldCount + 1);
    // Values are written in the printer's writing order, and the mark, which is not a printer
    // value, follows them.
    for (const Field* field : FieldsOrderedBy(&Field::writePosition)) {
        values.emplace_back(field->name, StoredForm(*field, settings));
    }
    std::vector<std::string> removed;
    // An empty mark is removed rather than written as empty text, so a configuration without a job
    // has no mark value at all.
    if (settings.AutomaticJob.empty()) {
        removed.emplace_back(kJobMarkValue);
    } else {
        values.emplace_back(kJobMarkValue, settings.AutomaticJob);
    }
    return platform::Registry::CurrentUser().WriteValues(kPrinterSettingsKey, values, removed,
                                                         persistence);
}

}  // namespace

float PageSizeFromStored(std::uint32_t thousandths) {
    // The factor is itself a 32-bit float, and so is the product: this is
    // what makes 512008 come back as 512007, and the printer expects it.
    const float factor = 0.001f;
    const float product = static_cast<float>(thousandths) * factor;
    return product;
}

std::uint32_t PageSizeToStored(float points) {
    // Scaling is followed by truncation toward zero: 595.5 points gives 595500, and 0.0009 gives
    // 0.9, which becomes 0.
    const double thousandths = std::trunc(static_cast<double>(points) * kPageSizeScale);
    // The negated test also catches NaN, which fails every comparison, and a size that truncates
    // to zero lands here as well.
    if (!(thousandths > 0.0)) {
        return 0;  // negative sizes and NaN have no stored form
    }
    // A size too large for 32 bits is clamped: 5,000,000 points is 5e9 thousandths and is stored
    // as 4294967295.
    if (thousandths >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(thousandths);
}

void LoadPrinterSettings(PrinterSettings& settings) {
    // The record is reset first, so a value missing from the key gives its default rather than
    // what the record held before.
    settings = PrinterSettings{};
    const auto stored = platform::Registry::CurrentUser().ReadKey(kPrinterSettingsKey);
    if (!stored) {
        // A missing key is written with the defaults, and the record stays at those defaults.
        WritePrinterSettings(settings);
        return;
    }
    for (const Field* field : FieldsOrderedBy(&Field::readPosition)) {
        ReadField(*field, *stored, settings);
    }
    // The mark counts only when it is text; a mark stored as a DWORD reads as no mark.
    const platform::RegistryValue* mark = FindValue(*stored, kJobMarkValue);
    const auto* markText = mark ? std::get_if<std::string>(mark) : nullptr;
    settings.AutomaticJob = markText ? *markText : std::string();
    if (settings.EncryBits != 5 && settings.EncryBits != 16) {
        settings.EncryBits = 5;
    }
}

void SavePrinterSettings(const PrinterSettings& settings) {
    WritePrinterSettings(settings);
}

std::string AbsoluteOutputPath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return path;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When the current folder cannot be found, the relative path comes back unchanged, and
    // ConfigurePrinterForJob then refuses it because it does not start with '/'.
    return error ? path : absolute.string();
}

bool ConfigurePrinterForJob(const std::string& workingOutput, PrinterJobValues* previous) {
    // A path the printer's field cannot hold would be cut into another,
    // valid-looking path; the job fails instead.
    const std::string path = AbsoluteOutputPath(workingOutput);
    // size() counts bytes, so a 255-byte path fits and a 256-byte one is refused before the key is
    // read.
    if (path.empty() || path.front() != '/' || path.size() > kPrinterTextCapacity) {
        return false;
    }
    PrinterSettings settings;
    LoadPrinterSettings(settings);
    if (previous != nullptr) {
        // A marked configuration was some conversion's job, never the
        // user's own choice: what comes back after this job is none.
        *previous = settings.AutomaticJob.empty()
                        ? PrinterJobValues{settings.AutomaticOutput, settings.AutomaticValue,
                                           settings.AutoView, settings.AutomaticDirectory}
                        : PrinterJobValues{0, settings.AutomaticValue, settings.AutoView, ""};
    }
    // A fresh id is drawn on each call, so this process's next job carries a different mark from
    // this one.
    const std::string mark = FormatJobMark(NewJobMark());
    settings.AutomaticOutput = 1;
    settings.AutomaticValue = 2;
    settings.AutoView = 0;
    settings.AutomaticDirectory = path;
    settings.AutomaticJob = mark;
    // For this job only: RestorePrinterAfterJob puts it back.
    if (!WritePrinterSettings(settings, platform::Registry::Persistence::Passing)) {
        return false;
    }
    // The spooler gets the mark only after the configuration is written, so a failed write leaves
    // the spooler's mark as it was.
    platform::Spooler::SetJobMark(mark);
    return true;
}

bool RestorePrinterAfterJob(const PrinterJobValues& previous) {
    // The spooler's mark is dropped first, so this process's jobs stop carrying it even if the
    // write below fails.
    platform::Spooler::SetJobMark("");
    PrinterSettings settings;
    // The settings are reloaded rather than taken from the job's start, so other values changed
    // during the job are kept; only the four job values and the mark are put back.
    LoadPrinterSettings(settings);
    settings.AutomaticOutput = previous.AutomaticOutput;
    settings.AutomaticValue = previous.AutomaticValue;
    settings.AutoView = previous.AutoView;
    settings.AutomaticDirectory = previous.AutomaticDirectory;
    settings.AutomaticJob.clear();
    return WritePrinterSettings(settings, platform::Registry::Persistence::PutBack);
}

}  // namespace scrivola
