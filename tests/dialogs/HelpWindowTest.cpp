// The help window: the shape of its text, that the text cannot be changed,
// and the "????" button's message.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>

#include "FakePlatform.h"
#include "HelpText.h"
#include "frmHelp.h"

namespace scrubwell::gui::dialog_tests {
namespace {

namespace fakes = scrubwell::gui::testing;

// The lines of a text whose every line ends with CR LF.
QStringList LinesOf(const QString& text) {
    // Splitting leaves one empty piece after the final CR LF: "a\r\nb\r\n" gives a, b and an empty
    // string. That piece is dropped so that size() counts lines and last() is the real last line.
    // A text without the closing CR LF would lose its last line here.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

TEST(HelpTextTest, Has88LinesEachEndedByCrLfAndNoneLongerThan58) {
    const QString text = HelpText();
    // LinesOf drops whatever follows the last CR LF, so this must hold before its result means
    // anything; the assertion therefore ends the test.
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // Equal counts of pairs, line feeds and carriage returns mean that both characters occur
    // inside CR LF pairs and nowhere else.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 88);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 88) << "no bare line feeds";
    EXPECT_EQ(text.count(QLatin1Char('\r')), 88) << "no bare carriage returns";
    const QStringList lines = LinesOf(text);
    ASSERT_EQ(lines.size(), 88);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 58) << "line " << i + 1 << ": " << lines[i].toStdString();
    }
}

// Where each heading stands and how many empty lines come before and after.
struct HeadingCase {
    const char* Heading;
    int EmptyBefore;
    // True asks for exactly one empty line: the test then also wants the second line after the
    // heading to hold text.
    bool EmptyAfter;
};

TEST(HelpTextTest, SectionsComeInOrderWithTheirBlankLines) {
    const QStringList lines = LinesOf(HelpText());
    const HeadingCase headings[] = {{"Disclaimer:", 0, false},
                                    {"What *is* this then?", 1, false},
                                    {"Ok, so what?", 3, true},
                                    {"So how do I add filters?", 3, true},
                                    {"Right.  Now what?!?!?", 4, true}};
    qsizetype previous = -1;
    for (const HeadingCase& heading : headings) {
        // Matches a whole line, not a part of one, and gives -1 when there is none; the assertion
        // keeps that -1 from being used as an index below.
        const qsizetype at = lines.indexOf(QString::fromLatin1(heading.Heading));
        ASSERT_GE(at, 0) << heading.Heading;
        EXPECT_GT(at, previous) << heading.Heading << " is out of order";
        previous = at;
        // Walks upwards from the heading. The bound is tested before the line is read, so for a
        // heading at index 0 the loop stops at once with a count of 0.
        int emptyBefore = 0;
        while (at - emptyBefore - 1 >= 0 && lines[at - emptyBefore - 1].isEmpty()) ++emptyBefore;
        EXPECT_EQ(emptyBefore, heading.EmptyBefore) << heading.Heading;
        EXPECT_EQ(lines[at + 1].isEmpty(), heading.EmptyAfter) << heading.Heading;
        if (heading.EmptyAfter) {
            EXPECT_FALSE(lines[at + 2].isEmpty()) << heading.Heading;
        }
    }
    EXPECT_EQ(lines.indexOf(QStringLiteral("Disclaimer:")), 0);
    EXPECT_EQ(lines.last(), QStringLiteral("Damn straight.  Now go smack the llamas around."));
    // With 88 lines the last has index 87, so i from 2 to 4 covers 86, 85 and 84, and the line at
    // 83 must hold text again.
    for (int i = 2; i <= 4; ++i) EXPECT_TRUE(lines[lines.size() - i].isEmpty());
    EXPECT_FALSE(lines[lines.size() - 5].isEmpty()) << "three empty lines before the last line";
}

// Inside a section, paragraphs are separated by exactly one empty line; runs
// of empty lines only stand between sections and before the last line.
TEST(HelpTextTest, ParagraphsAreSeparatedBySingleEmptyLines) {
    const QStringList lines = LinesOf(HelpText());
    int run = 0;
    QList<int> runs;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            ++run;
        } else if (run > 0) {
            // A run is recorded when the line after it has text, so empty lines at the very end of
            // the text would not show up in the list.
            runs << run;
            run = 0;
        }
    }
    QList<int> longRuns;
    for (int length : runs) {
        if (length > 1) longRuns << length;
    }
    // The first three lengths are the gaps before the last three headings of the section test, and
    // the final 3 is the gap before the closing line. The single empty line before the second
    // heading is filtered out with the paragraph breaks.
    EXPECT_EQ(longRuns, QList<int>({3, 3, 4, 3}));
    EXPECT_FALSE(lines.first().isEmpty());
}

TEST(HelpTextTest, QuotedSentencesStandAsGiven) {
    const QStringList lines = LinesOf(HelpText());
    const char* const wholeLines[] = {"The facet box has the additional textbox to specify",
                                      "which facet you want to filter."};
    const qsizetype facet = lines.indexOf(QString::fromLatin1(wholeLines[0]));
    ASSERT_GE(facet, 0);
    EXPECT_EQ(lines[facet + 1], QString::fromLatin1(wholeLines[1]));
    const char* const withinLines[] = {"This program is NOT a statics0.mul or staidx0.mul editor. ",
                                       "[WORLDxxxx yyyy]",
                                       "[WORLDITEM i_item_def]",
                                       "Click the big button.  It opens the editor.",
                                       "Just click the File menu.",
                                       "Click Run.  Then...."};
    for (const char* sentence : withinLines) {
        EXPECT_TRUE(lines.filter(QString::fromLatin1(sentence)).size() == 1) << sentence;
    }
    EXPECT_EQ(lines.filter(QStringLiteral("Type .where, write that down as xxxx,yyyy")).size(), 2);
    const qsizetype run = lines.indexOf(QStringLiteral("Click Run.  Then...."));
    ASSERT_GE(run, 0);
    EXPECT_TRUE(lines[run + 1].endsWith(QStringLiteral("the Scrubwell team"))) << "the one-line cheer follows";
    EXPECT_FALSE(lines.filter(QStringLiteral("sent in world files")).isEmpty()) << "the thanks line";
}

class HelpWindowTest : public ::testing::Test {
protected:
    // Declared before the window, and so destroyed after it: the window is built from this
    // object's seams.
    fakes::FakePlatform platform;
    std::unique_ptr<frmHelp> help;

    frmHelp& Open() {
        help = std::make_unique<frmHelp>(platform.Seams());
        help->show();
        return *help;
    }
    template <typename Control>
    Control* Find(const char* name) const {
        auto* control = help->findChild<Control*>(QLatin1String(name));
        // Throwing turns a misspelt or missing control name into a failed test with a readable
        // message instead of a null pointer used by the caller.
        if (control == nullptr) throw std::runtime_error(std::string("no control named ") + name);
        return control;
    }
};

TEST_F(HelpWindowTest, ShowsTheHelpTextReadOnlyWithTheFocus) {
    Open();
    EXPECT_EQ(help->objectName(), QStringLiteral("frmHelp"));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Help!  I'm lost in a sea of llamas!"));
    EXPECT_EQ(help->size(), QSize(326, 319));
    EXPECT_EQ(help->minimumSize(), help->maximumSize());
    auto* text = Find<QPlainTextEdit>("Text1");
    // The text widget reports its line breaks as bare line feeds, so the CR LF pairs are converted
    // in a copy before comparing.
    EXPECT_EQ(text->toPlainText(), QString(HelpText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // focusWidget() reports the child that holds the focus within this window, which does not
    // depend on the window being the active one.
    EXPECT_EQ(help->focusWidget(), text);
    EXPECT_EQ(Find<QPushButton>("cmdExit")->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(Find<QPushButton>("cmdWtf")->text(), QStringLiteral("????"));
    EXPECT_DOUBLE_EQ(help->windowOpacity(), 1.0);
}

TEST_F(HelpWindowTest, TypingInTheTextChangesNothing) {
    Open();
    auto* text = Find<QPlainTextEdit>("Text1");
    const QString before = text->toPlainText();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("scribble"));
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Delete);
    EXPECT_EQ(text->toPlainText(), before);
}

TEST_F(HelpWindowTest, WtfButtonShowsItsThreeLinesEveryTime) {
    Open();
    for (int click = 0; click < 3; ++click) Find<QPushButton>("cmdWtf")->click();
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 3u);
    for (const MessageRequest& box : platform.MessageBoxes.Asked) {
        EXPECT_EQ(box.Text,
                  QStringLiteral("Why in gods name would you click on this?  What if it did something horrible like\r\n"
                                 "blow your computer up?  you dont know if this button could have done\r\n"
                                 "that and you STILL clicked on it!  Wtf!  You are a crazy person!!!"));
        EXPECT_EQ(box.Title, QStringLiteral("WTF?!?"));
        EXPECT_EQ(box.Icon, MessageIcon::Error);
        EXPECT_EQ(box.Buttons, MessageButtons::Ok);
    }
    EXPECT_TRUE(help->isVisible());
}

TEST_F(HelpWindowTest, OkClosesIt) {
    Open();
    Find<QPushButton>("cmdExit")->click();
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty());
}

}  // namespace
}  // namespace scrubwell::gui::dialog_tests
