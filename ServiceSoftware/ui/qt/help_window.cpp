/*
 * Builds the display format help window: a read-only list of the help lines, restyled so that it
 * reads like normal text, and a button that runs the given callback. Closing it hides the window
 * rather than destroying it.
 */
#include "ui/qt/help_window.h"

#include "model/help_texts.h"
#include "ui/qt/field_widgets.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qcx::ui::qt {

// CustomizeWindowHint with only the title and close hints leaves the window without minimize and
// maximize buttons.
HelpWindow::HelpWindow(QWidget* owner, std::function<void()> saveSupportBundle)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint) {
    setObjectName("DisplayFormatStringInstructions");
    setWindowTitle("Display Format String Instructions");
    auto* list = new QListWidget(this);
    list->setObjectName("listBox_Instructions");
    for (std::string_view line : model::displayFormatHelpLines()) {
        list->addItem(fromUtf8(line));
    }
    // The operator reads it only; the background is the control colour.
    list->setEnabled(false);
    // A disabled list greys its text; copying the active text colour into the disabled one keeps
    // the lines readable while they stay unselectable.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     palette.color(QPalette::Active, QPalette::Text));
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Window));
    list->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    auto* bundle = new QPushButton("Save support bundle...", this);
    bundle->setObjectName("button_SaveSupportBundle");
    bundle->setToolTip("One archive for support: versions, configuration, settings dump, "
                       "monitor log, status history and the recent frames of the device link");
    // With the window as context, the connection ends when the window is destroyed.
    connect(bundle, &QPushButton::clicked, this, std::move(saveSupportBundle));
    layout->addWidget(bundle, 0, Qt::AlignLeft);
    resize(900, 420);
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the close keeps the widget, its list and its owner's pointer to it alive for the
    // next show.
    event->ignore();
    hide();
}

} // namespace qcx::ui::qt
