#pragma once
// The access keys (Alt+letter) a window offers: the letter after a single
// '&' in the captions of its buttons, check boxes, option buttons, frames and
// menu bar titles, with the control that owns each.

#include <QAbstractButton>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <map>
#include <vector>

namespace scrubwell::gui::testing {

inline QChar AccessKeyOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
        ++i;  // "&&" is a plain '&'
    }
    return {};
}

// Each key with the names of the controls that carry it.
inline std::map<QChar, std::vector<QString>> AccessKeysOf(const QWidget& window) {
    std::map<QChar, std::vector<QString>> keys;
    auto note = [&](const QString& caption, const QString& owner) {
        if (const QChar key = AccessKeyOf(caption); !key.isNull()) keys[key].push_back(owner);
    };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        note(button->text(), button->objectName());
    }
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) note(frame->title(), frame->objectName());
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (const QAction* root : bar->actions()) note(root->text(), root->objectName());
    }
    return keys;
}

}  // namespace scrubwell::gui::testing
