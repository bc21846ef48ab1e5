#pragma once
// Everything the about window tells about the program, in one place.

#include <QString>

namespace scrubwell::gui::about {

inline const QString kVersion = QStringLiteral("0.99b");
inline const QString kBuildNumber = QStringLiteral("3");
inline const QString kBuildDate = QStringLiteral("01/11/03");

// Set when the program is built (SCRUBWELL_WEB_ADDRESS, SCRUBWELL_SUPPORT_EMAIL).
inline const QString kMakerWebAddress = QStringLiteral(SCRUBWELL_WEB_ADDRESS);
inline const QString kSupportMailAddress = QStringLiteral(SCRUBWELL_SUPPORT_EMAIL);

inline const QString kAcknowledgement =
    QStringLiteral("Thanks to everyone who sent in world files to test with.");
inline const QString kAuthorCredit = QStringLiteral("the Scrubwell team");

// "3 (01/11/03)"
inline QString BuildText() { return kBuildNumber + QStringLiteral(" (") + kBuildDate + QLatin1Char(')'); }

}  // namespace scrubwell::gui::about
