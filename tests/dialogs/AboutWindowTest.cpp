// The about window: its texts and picture, the look of its two links, what
// clicking them asks of the system, and the three ways it closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>

#include "AboutSettings.h"
#include "DialogResources.h"
#include "FakePlatform.h"
#include "ProgramState.h"
#include "frmAbout.h"

namespace scrubwell::gui::dialog_tests {
namespace {

namespace fakes = scrubwell::gui::testing;

// Members are destroyed in reverse order, so the window goes before the platform and the state it
// was built from. Keep about declared last.
class AboutTest : public ::testing::Test {
protected:
    fakes::FakePlatform platform;
    ProgramState state;
    std::unique_ptr<frmAbout> about;

    // Options in state and platform have to be set before this call when a test wants the window
    // to open with them. A second call builds a fresh window and then destroys the previous one.
    frmAbout& Open() {
        about = std::make_unique<frmAbout>(state, platform.Seams());
        about->show();
        return *about;
    }
    // Both the type and the object name must match. Throwing on a miss fails the test with the
    // control's name, where a null pointer would crash in the caller.
    template <typename Control>
    Control* Find(const char* name) const {
        auto* control = about->findChild<Control*>(QLatin1String(name));
        if (control == nullptr) throw std::runtime_error(std::string("no control named ") + name);
        return control;
    }
    QString Text(const char* label) const { return Find<QLabel>(label)->text(); }
    // QLabel has no click() of its own, so a real left-button press and release is sent to its
    // centre.
    void ClickLabel(const char* label) const {
        QLabel* link = Find<QLabel>(label);
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    }
};

TEST_F(AboutTest, ShowsNameVersionBuildAndTheTwoAddresses) {
    Open();
    EXPECT_EQ(about->objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About...."));
    EXPECT_EQ(Text("Label1"), QStringLiteral("Scrubwell Version"));
    EXPECT_EQ(Text("lblVersion"), QStringLiteral("0.99b"));
    EXPECT_EQ(Text("Label3"), QStringLiteral("Build:"));
    EXPECT_EQ(Text("lblBuild"), QStringLiteral("3 (01/11/03)"));
    EXPECT_EQ(Text("Label5"), QStringLiteral("Support:"));
    EXPECT_EQ(Text("lblSupportMail"), QStringLiteral("support@example.org"));
    EXPECT_EQ(Text("lblWebLink"), QStringLiteral("https://www.example.org/scrubwell"));
    EXPECT_FALSE(Text("Label4").isEmpty());
    EXPECT_FALSE(Text("Label2").isEmpty());
    EXPECT_EQ(Find<QPushButton>("Command1")->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(about->size(), QSize(324, 147));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
}

TEST_F(AboutTest, PictureIsTheProjectsOwn110By34ColourJpeg) {
    Open();
    const QPixmap picture = Find<QLabel>("Image1")->pixmap();
    EXPECT_EQ(picture.size(), QSize(110, 34));
    EXPECT_EQ(Find<QLabel>("Image1")->size(), QSize(110, 34));

    // The resources have to be registered before the picture path is opened directly, by the image
    // reader here and by the file further down.
    EnsureDialogResources();
    QImageReader reader(QString::fromLatin1(kAboutPicturePath));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    // For a true-colour image isGrayscale looks at the pixels, so at least one of them must have
    // unequal red, green and blue parts.
    EXPECT_FALSE(image.isGrayscale()) << "three colour components";
    QFile file(QString::fromLatin1(kAboutPicturePath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // FF C0 and FF C2 are the JPEG markers that start a baseline and a progressive frame. Inside
    // compressed scan data an FF byte is followed by a stuffed zero or a restart marker, so pixel
    // data cannot imitate either one.
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC0", 2))) << "baseline frame";
    EXPECT_FALSE(bytes.contains(QByteArray("\xFF\xC2", 2))) << "not progressive";
}

TEST_F(AboutTest, LinksLookLikeLinksAndOtherLabelsDoNot) {
    Open();
    for (const char* link : {"lblWebLink", "lblSupportMail"}) {
        QLabel* label = Find<QLabel>(link);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << link;
        EXPECT_TRUE(label->font().underline()) << link;
        // QFont::family gives the requested family, not the one the system substituted, so this
        // holds on machines without that font.
        EXPECT_EQ(label->font().family(), QStringLiteral("MS Sans Serif")) << link;
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.25) << link;
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor) << link;
    }
    // Guards against link styling set on the whole window, which would reach these labels too.
    for (const char* plain : {"Label1", "lblVersion", "Label3", "lblBuild", "Label5", "Label4", "Label2"}) {
        EXPECT_FALSE(Find<QLabel>(plain)->font().underline()) << plain;
        EXPECT_NE(Find<QLabel>(plain)->cursor().shape(), Qt::PointingHandCursor) << plain;
    }
}

TEST_F(AboutTest, OnlyTheOkButtonTakesTheFocus) {
    Open();
    for (QWidget* child : about->findChildren<QWidget*>()) {
        if (child == Find<QWidget>("Command1")) continue;
        // focusPolicy is a set of bits, so the Tab bit is tested by itself: StrongFocus contains
        // it and fails here, while ClickFocus does not contain it and passes.
        EXPECT_FALSE(child->focusPolicy() & Qt::TabFocus) << child->objectName().toStdString();
    }
    EXPECT_TRUE(Find<QWidget>("Command1")->focusPolicy() & Qt::TabFocus);
}

// Target and Shown differ for the mail link: the system is handed a mailto: address, while the
// label shows the bare one.
struct LinkCase {
    const char* Label;
    QString Target;
    QString Shown;  // the address as the window shows it
};

// WithParamInterface adds the parameter without a second ::testing::Test base. TestWithParam would
// bring one in beside the base that AboutTest already has.
class AboutLinkTest : public AboutTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(AboutLinkTest, ClickAsksTheSystemToOpenTheTargetAndTheWindowStays) {
    Open();
    ClickLabel(GetParam().Label);
    ASSERT_EQ(platform.Urls.Opened.size(), 1u);
    EXPECT_EQ(platform.Urls.Opened[0], QUrl(GetParam().Target));
    EXPECT_EQ(Find<QLabel>(GetParam().Label)->text(), GetParam().Shown);
    EXPECT_TRUE(about->isVisible());
    // A second click shows that the link still works after use: the count goes from 1 to 2, with
    // no message box in between.
    ClickLabel(GetParam().Label);
    EXPECT_EQ(platform.Urls.Opened.size(), 2u);
    EXPECT_TRUE(platform.MessageBoxes.Asked.empty()) << "an opened link needs no word";
}

TEST_P(AboutLinkTest, LinkNothingCanOpenIsToldInABox) {
    // Makes the fake system refuse to open addresses, so the click has to take the failure path.
    platform.Urls.Opens = false;
    Open();
    ClickLabel(GetParam().Label);
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    const MessageRequest& box = platform.MessageBoxes.Asked[0];
    // Just the start of the text is fixed, up to the full stop after the address as the label
    // shows it, without mailto:. What follows may change freely.
    EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Could not open ") + GetParam().Shown + QLatin1Char('.')))
        << box.Text.toStdString();
    EXPECT_EQ(box.Title, QStringLiteral("Link not opened"));
    EXPECT_EQ(box.Style(), 16);
    EXPECT_TRUE(about->isVisible());
}

// The addresses are build settings, so the cases take them from the build.
INSTANTIATE_TEST_SUITE_P(
    Links, AboutLinkTest,
    ::testing::Values(LinkCase{"lblWebLink", about::kMakerWebAddress, about::kMakerWebAddress},
                      LinkCase{"lblSupportMail", QStringLiteral("mailto:") + about::kSupportMailAddress,
                               about::kSupportMailAddress}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(AboutTest, OkAndTheCloseBoxCloseIt) {
    Open();
    Find<QPushButton>("Command1")->click();
    EXPECT_FALSE(about->isVisible());
    // The button has closed the first window, so the close box is tried on a new one.
    Open();
    EXPECT_TRUE(about->close());
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(platform.Urls.Opened.empty());
}

// Another window of the program becoming active closes it.
TEST_F(AboutTest, ClosesWhenAnotherProgramWindowBecomesActive) {
    Open();
    about->activateWindow();
    // The window must really be active first; otherwise showing the other one would take no
    // activation away from it and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(about.get()));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Closing may need further turns of the event loop, so the test polls for up to two seconds
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !about->isVisible(); }, 2000));
}

// The program as a whole losing the focus (a browser opened for a link)
// leaves no window of it active; the about window stays.
TEST_F(AboutTest, StaysOpenWhenNoWindowOfTheProgramIsActive) {
    Open();
    // Precondition of the case: show() alone has not made the window active, because no events
    // have been processed since. With an active window the event below would describe a different
    // situation.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QEvent deactivated(QEvent::ActivationChange);
    // sendEvent delivers the event directly, before it returns, so visibility can be checked on
    // the next line.
    QCoreApplication::sendEvent(about.get(), &deactivated);
    EXPECT_TRUE(about->isVisible());
}

struct TranslucencyCase {
    Boolean16 TranslucencyOn;
    bool OpacityAvailable;
    double Opacity;
};

class AboutTranslucencyTest : public AboutTest, public ::testing::WithParamInterface<TranslucencyCase> {};

TEST_P(AboutTranslucencyTest, OpensTranslucentExactlyWhenTheOptionIsOnAndAvailable) {
    state.TranslucencyOn = GetParam().TranslucencyOn;
    platform.Opacity.Available = GetParam().OpacityAvailable;
    Open();
    // On is 200/255, about 0.784. The tolerance of 0.01 leaves room for a platform that stores
    // opacity in steps of 1/255, about 0.004.
    EXPECT_NEAR(about->windowOpacity(), GetParam().Opacity, 0.01);
}

// One case has both conditions met, and two have one of them missing; either lack alone must leave
// the window fully opaque.
INSTANTIATE_TEST_SUITE_P(Options, AboutTranslucencyTest,
                         ::testing::Values(TranslucencyCase{kTrue, true, 200.0 / 255.0},
                                           TranslucencyCase{kFalse, true, 1.0},
                                           TranslucencyCase{kTrue, false, 1.0}));

}  // namespace
}  // namespace scrubwell::gui::dialog_tests
