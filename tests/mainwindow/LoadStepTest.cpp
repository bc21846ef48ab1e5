// The load step with no options file, good ones in every line-end style,
// and each kind of bad one: the three failure lines and what survives.

#include <filesystem>

#include "MainWindowFixture.h"

namespace scrubwell::gui::window_tests {
namespace {

// Checks what the window's load step does with DSCPOPTS.INI by comparing the program state and the
// status log afterwards. The step runs inside the window's constructor, so a test first puts its
// file in place and then calls Open(). Good and bad files are two tables of raw bytes with
// expected results, run through one test body per table. The bad table shows that settings are
// stored as they are read: a failure on a later line leaves the earlier ones in place.
TEST_F(MainWindowTest, NoOptionsFileLogsOneLineAndKeepsTheDefaults) {
    Open();
    EXPECT_EQ(Log(), QStringLiteral("No options found, using defaults.\r\n\r\n"));
    // The path is filled in even though no file is there.
    EXPECT_EQ(state.OptionsFilePath, Folder() + QStringLiteral("/DSCPOPTS.INI"));
    EXPECT_EQ(state.TranslucencyOn, kFalse);
    EXPECT_TRUE(state.InputFileName.isEmpty());
    EXPECT_TRUE(state.OutputFileName.isEmpty());
    EXPECT_EQ(state.ContentsFollowOn, kTrue);
    EXPECT_EQ(InfoLine(), QStringLiteral("(Pacing like a mindless robot)"));
}

struct GoodOptions {
    const char* Label;
    std::string Bytes;
    Boolean16 Translucency;
    const char* Input;
    const char* Output;
    Boolean16 ContentsFollow = kTrue;  // a file of three lines leaves it on
    QSize PreviewSize{};               // unset in a file of four lines
};

class GoodOptionsTest : public MainWindowTest, public ::testing::WithParamInterface<GoodOptions> {};

// The names the run will use are shown as a choice shows them; nothing else
// is logged.
QStringList NameLines(const QString& input, const QString& output) {
    // Messages() gives the newest first and the input name is logged before the output name, so
    // the save line leads. An empty name adds no line.
    QStringList lines;
    if (!output.isEmpty()) lines << QStringLiteral("File to save: ") + output;
    if (!input.isEmpty()) lines << QStringLiteral("File to load: ") + input;
    return lines;
}

TEST_P(GoodOptionsTest, SettingsAreLoadedAndTheNamesShown) {
    const GoodOptions& row = GetParam();
    WriteOptions(row.Bytes);
    Open();
    // The whole list is compared, so a stray error line fails the test too. For EmptyNames both
    // sides are empty lists, because Messages() drops the one empty piece that splitting an empty
    // log gives.
    EXPECT_EQ(Messages(), NameLines(QString::fromUtf8(row.Input), QString::fromUtf8(row.Output)));
    EXPECT_EQ(state.TranslucencyOn, row.Translucency);
    EXPECT_EQ(state.InputFileName, QString::fromUtf8(row.Input));
    EXPECT_EQ(state.OutputFileName, QString::fromUtf8(row.Output));
    EXPECT_EQ(state.ContentsFollowOn, row.ContentsFollow);
    // Rows without a size expect the default QSize, which is -1 by -1 and not 0 by 0.
    EXPECT_EQ(state.PreviewSize, row.PreviewSize);
}

// The first line may be a word in either case or a number, where nonzero means true: 0.5 is not
// rounded down to 0. Names are taken as whole lines, with their blanks and commas. A fifth line of
// "800, 600" gives QSize(800, 600), while "0,600" or "yes" leaves the size unset without an error
// line, unlike a bad fourth line.
INSTANTIATE_TEST_SUITE_P(
    LoadStep, GoodOptionsTest,
    ::testing::Values(
        GoodOptions{"CrLf", "False\r\n/w/in.scp\r\n/w/out.scp\r\n", kFalse, "/w/in.scp", "/w/out.scp"},
        GoodOptions{"CarriageReturns", "True\r/w/in.scp\r/w/out.scp\r", kTrue, "/w/in.scp", "/w/out.scp"},
        GoodOptions{"LineFeeds", "true\n/w/in.scp\n/w/out.scp\n", kTrue, "/w/in.scp", "/w/out.scp"},
        GoodOptions{"Mixed", "FALSE\r/w/in.scp\n/w/out.scp\r\n", kFalse, "/w/in.scp", "/w/out.scp"},
        GoodOptions{"NoEndOnLastLine", "True\r\n/w/in.scp\r\n/w/out.scp", kTrue, "/w/in.scp", "/w/out.scp"},
        GoodOptions{"MinusOne", "-1\r\na\r\nb\r\n", kTrue, "a", "b"},
        GoodOptions{"Zero", "0\r\na\r\nb\r\n", kFalse, "a", "b"},
        GoodOptions{"FractionIsANumber", "0.5\r\na\r\nb\r\n", kTrue, "a", "b"},
        GoodOptions{"EmptyNames", "False\r\n\r\n\r\n", kFalse, "", ""},
        GoodOptions{"BlanksAndCommasKept", "True\r\n /w/my world, 2.scp \r\n/w/out,put.scp\r\n", kTrue,
                    " /w/my world, 2.scp ", "/w/out,put.scp"},
        GoodOptions{"ContentsFollowOff", "False\r\na\r\nb\r\n0\r\n", kFalse, "a", "b", kFalse},
        GoodOptions{"ContentsFollowOn", "True\r\na\r\nb\r\n-1\r\n", kTrue, "a", "b", kTrue},
        GoodOptions{"ContentsFollowAsWordWithoutEnd", "True\ra\rb\rFALSE", kTrue, "a", "b", kFalse},
        GoodOptions{"ExtraLinesIgnored", "False\r\na\r\nb\r\n0\r\nyes\r\nmore\r\n", kFalse, "a", "b", kFalse},
        GoodOptions{"PreviewSize", "False\r\na\r\nb\r\n0\r\n800, 600\r\n9,9\r\n", kFalse, "a", "b", kFalse,
                    QSize(800, 600)},
        GoodOptions{"PreviewSizeUnreadable", "False\r\na\r\nb\r\n0\r\n0,600\r\n", kFalse, "a", "b", kFalse}),
    [](const auto& info) { return std::string(info.param.Label); });

struct BadOptions {
    const char* Label;
    std::string Bytes;
    int Number;
    // Compared as a prefix, so a row can stop at the general text or go on to pin the offending
    // word and its line, as ContentsFollowWordYes does.
    const char* DescriptionStart;
    Boolean16 Translucency;  // what survives the failure
    const char* Input;
    const char* Output = "";
};

class BadOptionsTest : public MainWindowTest, public ::testing::WithParamInterface<BadOptions> {};

TEST_P(BadOptionsTest, FailureIsReportedInThreeLinesAndEarlierSettingsSurvive) {
    const BadOptions& row = GetParam();
    WriteOptions(row.Bytes);
    Open();
    // The names read before the failure are shown above its report.
    const QStringList names = NameLines(QString::fromLatin1(row.Input), QString::fromLatin1(row.Output));
    const QStringList messages = Messages();
    // Stops here on a wrong count, since the report is indexed below. TwoLines has read one name,
    // so it needs 1 + 3 = 4 messages.
    ASSERT_EQ(messages.size(), names.size() + 3) << Log().toStdString();
    EXPECT_EQ(messages.mid(0, names.size()), names);
    const QStringList report = messages.mid(names.size());
    EXPECT_EQ(report[0], QStringLiteral("Error in options loading module.  Pffft...."));
    EXPECT_EQ(report[1], QStringLiteral("Oops number: ") + QString::number(row.Number));
    EXPECT_TRUE(report[2].startsWith(QStringLiteral("Oops description: ") + QString::fromLatin1(row.DescriptionStart)))
        << report[2].toStdString();
    EXPECT_EQ(state.TranslucencyOn, row.Translucency);
    EXPECT_EQ(state.InputFileName, QString::fromLatin1(row.Input));
    EXPECT_EQ(state.OutputFileName, QString::fromLatin1(row.Output));
    // Holds even where the fourth line is itself the bad one: the default is not touched by a
    // failed conversion.
    EXPECT_EQ(state.ContentsFollowOn, kTrue);
}

// An empty line counts as a value that does not convert (13), while a line that is not there is
// the end of the file (62). OneLine keeps its True although no name follows. A fourth line may be
// absent, but once present it must convert, so ContentsFollowEmpty fails.
INSTANTIATE_TEST_SUITE_P(
    LoadStep, BadOptionsTest,
    ::testing::Values(BadOptions{"WordYes", "yes\r\n/w/in.scp\r\n/w/out.scp\r\n", 13, "Type mismatch", kFalse, ""},
                      BadOptions{"EmptyFirstLine", "\r\n/w/in.scp\r\n/w/out.scp\r\n", 13, "Type mismatch", kFalse, ""},
                      BadOptions{"EmptyFile", "", 62, "Input past end of file", kFalse, ""},
                      BadOptions{"OneLine", "True\r\n", 62, "Input past end of file", kTrue, ""},
                      BadOptions{"TwoLines", "true\r\n/w/in.scp\r\n", 62, "Input past end of file", kTrue,
                                 "/w/in.scp"},
                      BadOptions{"ContentsFollowWordYes", "true\r\n/w/in.scp\r\n/w/out.scp\r\nyes\r\n", 13,
                                 "Type mismatch: \"yes\" at line 4", kTrue, "/w/in.scp", "/w/out.scp"},
                      BadOptions{"ContentsFollowEmpty", "False\r\na\r\nb\r\n\r\n", 13, "Type mismatch", kFalse,
                                 "a", "b"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(MainWindowTest, OptionsFileThatCannotBeOpenedIsReported) {
    // A directory under the options file's name exists but cannot be read as a file, so the step
    // must report error 75 and not "No options found".
    std::filesystem::create_directory(OptionsPath());
    Open();
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 3) << Log().toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Error in options loading module.  Pffft...."));
    EXPECT_EQ(messages[1], QStringLiteral("Oops number: 75"));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Oops description: Path/File access error: ")));
    EXPECT_EQ(state.TranslucencyOn, kFalse);
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
