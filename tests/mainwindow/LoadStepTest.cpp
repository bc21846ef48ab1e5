// The load step with no options file, good ones in every line-end style,
// and each kind of bad one: the three failure lines and what survives.

#include <filesystem>

#include "MainWindowFixture.h"

namespace scrubwell::gui::window_tests {
namespace {

TEST_F(MainWindowTest, NoOptionsFileLogsOneLineAndKeepsTheDefaults) {
    Open();
    EXPECT_EQ(Log(), QStringLiteral("No options found, using defaults.\r\n\r\n"));
    EXPECT_EQ(state.OptionsFilePath, Folder() + QStringLiteral("/DSCPOPTS.INI"));
    EXPECT_EQ(state.TranslucencyOn, kFalse);
    EXPECT_TRUE(state.InputFileName.isEmpty());
    EXPECT_TRUE(state.OutputFileName.isEmpty());
    EXPECT_EQ(InfoLine(), QStringLiteral("(Pacing like a mindless robot)"));
}

struct GoodOptions {
    const char* Label;
    std::string Bytes;
    Boolean16 Translucency;
    const char* Input;
    const char* Output;
};

class GoodOptionsTest : public MainWindowTest, public ::testing::WithParamInterface<GoodOptions> {};

TEST_P(GoodOptionsTest, SettingsAreLoadedSilently) {
    const GoodOptions& row = GetParam();
    WriteOptions(row.Bytes);
    Open();
    EXPECT_EQ(Log(), QString()) << "loaded names are not logged";
    EXPECT_EQ(state.TranslucencyOn, row.Translucency);
    EXPECT_EQ(state.InputFileName, QString::fromUtf8(row.Input));
    EXPECT_EQ(state.OutputFileName, QString::fromUtf8(row.Output));
}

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
        GoodOptions{"ExtraLinesIgnored", "False\r\na\r\nb\r\nyes\r\nmore\r\n", kFalse, "a", "b"}),
    [](const auto& info) { return std::string(info.param.Label); });

struct BadOptions {
    const char* Label;
    std::string Bytes;
    int Number;
    const char* DescriptionStart;
    Boolean16 Translucency;  // what survives the failure
    const char* Input;
};

class BadOptionsTest : public MainWindowTest, public ::testing::WithParamInterface<BadOptions> {};

TEST_P(BadOptionsTest, FailureIsReportedInThreeLinesAndEarlierSettingsSurvive) {
    const BadOptions& row = GetParam();
    WriteOptions(row.Bytes);
    Open();
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 3) << Log().toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Error in options loading module.  Pffft...."));
    EXPECT_EQ(messages[1], QStringLiteral("Oops number: ") + QString::number(row.Number));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Oops description: ") + QString::fromLatin1(row.DescriptionStart)))
        << messages[2].toStdString();
    EXPECT_EQ(state.TranslucencyOn, row.Translucency);
    EXPECT_EQ(state.InputFileName, QString::fromLatin1(row.Input));
    EXPECT_TRUE(state.OutputFileName.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    LoadStep, BadOptionsTest,
    ::testing::Values(BadOptions{"WordYes", "yes\r\n/w/in.scp\r\n/w/out.scp\r\n", 13, "Type mismatch", kFalse, ""},
                      BadOptions{"EmptyFirstLine", "\r\n/w/in.scp\r\n/w/out.scp\r\n", 13, "Type mismatch", kFalse, ""},
                      BadOptions{"EmptyFile", "", 62, "Input past end of file", kFalse, ""},
                      BadOptions{"OneLine", "True\r\n", 62, "Input past end of file", kTrue, ""},
                      BadOptions{"TwoLines", "true\r\n/w/in.scp\r\n", 62, "Input past end of file", kTrue,
                                 "/w/in.scp"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(MainWindowTest, OptionsFileThatCannotBeOpenedIsReported) {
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
