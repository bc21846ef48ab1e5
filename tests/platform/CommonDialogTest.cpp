// The shared dialog object: what it asks the platform for, the name it keeps
// between uses and the empty name of a cancel; and the style values.

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "FileDialog.h"
#include "MessageBox.h"

namespace scrubwell::gui {
namespace {

// One dialog object is used twice against a fake platform that records its requests, so the second
// request shows what the first use left behind.
TEST(CommonDialog, SettingsGoToThePlatformAndTheChosenNameIsKept) {
    testing::FakeFileDialogs seam;
    CommonDialog dialog(seam);
    dialog.DialogTitle = QStringLiteral("Select a list");
    dialog.Filter = QStringLiteral("List Files (*.LST)|*.LST|All Files (*.*)|*.*");
    dialog.DefaultExt = QStringLiteral("*.LST");
    dialog.Flags = kPromptBeforeOverwrite;
    // The answers are used up in order: the save gets a name, and the open gets the empty string
    // that stands for a cancel.
    seam.Answers = {QStringLiteral("/w/towns.LST"), QString()};

    EXPECT_EQ(dialog.ShowSave(nullptr), QStringLiteral("/w/towns.LST"));
    EXPECT_EQ(dialog.FileName, QStringLiteral("/w/towns.LST"));
    EXPECT_EQ(dialog.ShowOpen(nullptr), QString());
    EXPECT_EQ(dialog.FileName, QString()) << "a cancel leaves no earlier name behind";

    // Each show must make one request. The size is asserted because both entries are indexed
    // below.
    ASSERT_EQ(seam.Asked.size(), 2u);
    EXPECT_EQ(seam.Asked[0].Kind, FileDialogKind::Save);
    EXPECT_EQ(seam.Asked[0].Title, QStringLiteral("Select a list"));
    EXPECT_EQ(seam.Asked[0].Filter, QStringLiteral("List Files (*.LST)|*.LST|All Files (*.*)|*.*"));
    EXPECT_EQ(seam.Asked[0].DefaultExtension, QStringLiteral("*.LST"));
    EXPECT_EQ(seam.Asked[0].Options, kPromptBeforeOverwrite);
    // No name was set or chosen before the first use, so the first request carries none.
    EXPECT_EQ(seam.Asked[0].FileName, QString());
    EXPECT_EQ(seam.Asked[1].Kind, FileDialogKind::Open);
    EXPECT_EQ(seam.Asked[1].FileName, QStringLiteral("/w/towns.LST")) << "opens showing the name last chosen";
}

struct Style {
    MessageIcon Icon;
    MessageButtons Buttons;
    int Value;
};

class MessageStyleTest : public ::testing::TestWithParam<Style> {};

// Icon and buttons are folded into one number. The two Question rows differ in the buttons alone,
// 35 against 36, and the two Ok rows in the icon alone, 64 against 16, so a mistake in either part
// shows up.
TEST_P(MessageStyleTest, StyleValueOfIconAndButtons) {
    EXPECT_EQ(MessageStyle(GetParam().Icon, GetParam().Buttons), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(MessageBox, MessageStyleTest,
                         ::testing::Values(Style{MessageIcon::Information, MessageButtons::Ok, 64},
                                           Style{MessageIcon::Error, MessageButtons::Ok, 16},
                                           Style{MessageIcon::Question, MessageButtons::YesNoCancel, 35},
                                           Style{MessageIcon::Question, MessageButtons::YesNo, 36}));

}  // namespace
}  // namespace scrubwell::gui
