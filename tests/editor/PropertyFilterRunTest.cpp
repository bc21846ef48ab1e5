// The property filter end to end from the window: entries typed into the
// editor's property half, handed back when it closes, and the Run command
// started from the main window's "Property Settings" group.

#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <algorithm>

#include "EditorFixture.h"
#include "MainWindowFixture.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

// A corpse, a torch, a corpse written in other letter case, and an object
// whose key only begins like TYPE; each with its own serial and position.
GeneratedWorld CorpseWorld() {
    GeneratedWorld world;
    const char* const blocks[][3] = {{"i_corpse", "TYPE=t_corpse", "10,10,0"},
                                     {"i_torch", "TYPE=t_light", "11,11,0"},
                                     {"i_corpse", "type=T_CORPSE", "12,12,1"},
                                     {"i_sign", "TYPES=t_corpse", "13,13,0"}};
    // The number is written in decimal after a leading 0, so the blocks carry SERIAL=01073741825,
    // SERIAL=01073741826 and so on, each one different.
    int serial = 0x40000001;
    for (const auto& [code, property, position] : blocks) {
        // Codes and Blocks grow together, so one index names the same object in both; Removed in
        // the cases below uses these indices.
        world.Codes.push_back(code);
        world.Blocks.push_back(std::string("[WORLDITEM ") + code + "]\r\nSERIAL=0" + std::to_string(serial++) +
                               "\r\n" + property + "\r\nP=" + position + "\r\n");
    }
    return world;
}

struct PropertyRun {
    const char* Label;
    bool NotEqual;
    std::vector<size_t> Removed;
    const char* SummaryLine;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const PropertyRun& row, std::ostream* out) { *out << row.Label; }

class PropertyFilterRunTest : public MainWindowTest, public ::testing::WithParamInterface<PropertyRun> {};

TEST_P(PropertyFilterRunTest, EntryMadeInTheEditorDecidesTheRun) {
    const PropertyRun& row = GetParam();
    const GeneratedWorld world = CorpseWorld();
    files::WriteBytes(folder.File("in.scp"), world.Input());
    Open();
    StopTimer();
    UseFiles(folder.File("in.scp"), folder.File("out.scp"));

    // Set before the click, because the script does the user's part while the editor is open as a
    // modal dialog.
    platform.Modals.Script = [this](QDialog& shown) {
        shown.findChild<QLineEdit*>(QStringLiteral("txtPropertyName"))->setText(QStringLiteral("Corpses"));
        auto* entry = shown.findChild<QLineEdit*>(QStringLiteral("txtProperty"));
        entry->setText(QStringLiteral("TYPE=t_corpse"));
        // Return in this box adds the typed name and entry as a new property, without a click on
        // Add.
        QTest::keyClick(entry, Qt::Key_Return);
        platform.MessageBoxes.Answers.push_back(MessageAnswer::No);  // the close prompt: do not save
    };
    Find<QPushButton>("cmdEditor")->click();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EQ(state.Engine.Filters.PropertyList()[0], (FilterProperty{"Corpses", "TYPE=t_corpse"}));
    Find<QCheckBox>("chkProperties")->click();
    if (row.NotEqual) Find<QRadioButton>("optPropertyNotIn")->click();

    Find<QPushButton>("cmdRun")->click();

    EXPECT_EQ(LastOutcome(), RunOutcome::Completed) << Log().toStdString();
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u) << "only the editor's close prompt";
    // Turns the row's list of indices into the yes-or-no question that Output() asks about a
    // block.
    auto removed = [&](size_t i) { return std::find(row.Removed.begin(), row.Removed.end(), i) != row.Removed.end(); };
    EXPECT_EQ(files::ReadBytes(folder.File("out.scp")), world.Output(world.Blocks.size(), removed, true));
    const QStringList messages = Messages();
    // indexOf() gives -1 for a missing line. Requiring more than 0 rules that out and also
    // guarantees a line before it to read.
    const qsizetype itemLine = messages.indexOf(QStringLiteral("Not filtering items...."));
    ASSERT_GT(itemLine, 0) << Log().toStdString();
    EXPECT_EQ(messages[itemLine - 1], QString::fromLatin1(row.SummaryLine)) << "right after the items line";
    EXPECT_TRUE(messages.contains(QStringLiteral("Removed %1 items.").arg(row.Removed.size())));
}

// Blocks 0 and 2 match, the latter despite its letter case. Block 3 has the right value under the
// key TYPES, so it counts as not equal and goes together with the torch, block 1.
INSTANTIATE_TEST_SUITE_P(
    Senses, PropertyFilterRunTest,
    ::testing::Values(PropertyRun{"EqualTo", false, {0, 2}, "Filtering properties where value is equal to list values."},
                      PropertyRun{"NotEqualTo", true, {1, 3},
                                  "Filtering properties where value is NOT equal to list values."}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace scrubwell::gui::window_tests
