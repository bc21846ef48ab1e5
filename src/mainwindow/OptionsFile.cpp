#include "OptionsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "Failure.h"

namespace scrubwell::gui {

namespace {

// A file edited on another system must still read, so a line ends at CR,
// CR LF or LF.
class OptionLines {
public:
    explicit OptionLines(QFile& file) : file_(file) {}

    // The next line without its end, or nothing at the end of the file.
    std::optional<std::string> Next() {
        // Tested before reading, so an empty line comes back as an empty string and only the true
        // end as nothing. A last line without a line end is still returned.
        if (file_.atEnd()) return std::nullopt;
        std::string line;
        char c = 0;
        while (file_.getChar(&c)) {
            if (c == '\n') break;
            if (c == '\r') {
                char next = 0;
                // Takes the LF of a CR LF pair too; left behind, it would read as an extra empty
                // line and shift the later options by one.
                if (file_.peek(&next, 1) == 1 && next == '\n') file_.getChar(&next);
                break;
            }
            line.push_back(c);
        }
        ++lineNumber_;
        return line;
    }

    int LineNumber() const { return lineNumber_; }

private:
    QFile& file_;
    int lineNumber_ = 0;
};

// Folds A to Z only, so the result does not depend on the locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(word[i])) return false;
    }
    return true;
}

// "True" or "False" in any case, or a decimal number: zero is false, any
// other number true. Anything else does not convert.
std::optional<bool> OptionBoolean(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    // The sign is dropped, since only zero or not zero matters: "-1" is true, "-0.0" false and
    // "0.5" true.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    bool anyDigit = false;
    bool nonZero = false;
    bool pointSeen = false;
    for (char c : text) {
        if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
            nonZero = nonZero || c != '0';
        } else {
            return std::nullopt;
        }
    }
    // Catches an empty text, a lone sign and a lone point.
    if (!anyDigit) return std::nullopt;
    return nonZero;
}

// "width,height" in pixels, both above zero.
std::optional<QSize> OptionSize(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    bool widthRead = false;
    bool heightRead = false;
    const int width = parts[0].trimmed().toInt(&widthRead);
    const int height = parts[1].trimmed().toInt(&heightRead);
    if (!widthRead || !heightRead || width <= 0 || height <= 0) return std::nullopt;
    return QSize(width, height);
}

std::string DisplayPath(const QString& path) { return ToEnginePath(path); }

void ReportLoadFailure(ProgramState& state, int32_t number, const std::string& detail) {
    state.ReportFailure(Failure::Make(number, detail), FailingPart::OptionsLoading);
}

}  // namespace

void LoadOptions(ProgramState& state) {
    const QString& path = state.OptionsFilePath;
    if (!QFileInfo::exists(path)) {
        state.AppendStatus(QStringLiteral("No options found, using defaults."));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportLoadFailure(state, kPathFileAccessError,
                          DisplayPath(path) + " (" + file.errorString().toStdString() + ")");
        return;
    }
    OptionLines lines(file);
    auto pastEnd = [&] {
        ReportLoadFailure(state, kInputPastEndOfFile,
                          "after line " + std::to_string(lines.LineNumber()) + " of " + DisplayPath(path));
    };

    auto notBoolean = [&](const std::string& line) {
        ReportLoadFailure(state, kTypeMismatch,
                          "\"" + line.substr(0, 80) + "\" at line " + std::to_string(lines.LineNumber()) + " of " +
                              DisplayPath(path));
    };

    std::optional<std::string> translucency = lines.Next();
    if (!translucency) return pastEnd();
    std::optional<bool> on = OptionBoolean(*translucency);
    if (!on) return notBoolean(*translucency);
    state.TranslucencyOn = *on ? kTrue : kFalse;

    std::optional<std::string> input = lines.Next();
    if (!input) return pastEnd();
    state.InputFileName = QFile::decodeName(QByteArray::fromStdString(*input));

    std::optional<std::string> output = lines.Next();
    if (!output) return pastEnd();
    state.OutputFileName = QFile::decodeName(QByteArray::fromStdString(*output));

    // Files written before this setting existed end here.
    std::optional<std::string> contentsFollow = lines.Next();
    if (!contentsFollow) return;
    std::optional<bool> follow = OptionBoolean(*contentsFollow);
    if (!follow) return notBoolean(*contentsFollow);
    state.ContentsFollowOn = *follow ? kTrue : kFalse;

    // Files written before the preview existed, or before it was first
    // shown, end here. A size that does not read only costs the window its
    // size, which is not worth a failure report.
    std::optional<std::string> previewSize = lines.Next();
    if (!previewSize) return;
    if (std::optional<QSize> size = OptionSize(*previewSize)) state.PreviewSize = *size;
}

void SaveOptions(ProgramState& state) {
    fileHandler& out = state.Engine.WriteHandler;
    out.SetFileName(ToEnginePath(state.OptionsFilePath));
    Result<int32_t> opened = out.OpenFileForWrite();
    if (!opened) {
        state.ReportFailure(opened.failure(), FailingPart::OptionsSaving);
        return;
    }
    std::vector<std::string> lines = {
        state.TranslucencyOn == kTrue ? "True" : "False",
        ToEnginePath(state.InputFileName),
        ToEnginePath(state.OutputFileName),
        state.ContentsFollowOn == kFalse ? "0" : "-1",
    };
    // Until the preview has been shown the file stays as earlier programs wrote it.
    if (state.PreviewSize.isValid() && !state.PreviewSize.isEmpty()) {
        lines.push_back(std::to_string(state.PreviewSize.width()) + "," + std::to_string(state.PreviewSize.height()));
    }
    Status failed;
    for (const std::string& line : lines) {
        failed = out.WriteNextLine(line, opened.value());
        if (failed) break;
    }
    Status closed = out.CloseWriteFile(opened.value());
    if (!failed) failed = closed;
    if (failed) state.ReportFailure(*failed, FailingPart::OptionsSaving);
}

}  // namespace scrubwell::gui
