#pragma once

#include "model/core_to_front_end.h"
#include "model/field_model.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string_view>

class QLabel;

namespace qcx::ui::qt {

// What the window keeps of one field: its widget, its row caption and the state it shows.
struct FieldView {
    QWidget* widget = nullptr; // none for the main window's own field
    QLabel* caption = nullptr; // row caption beside the widget, when the field has one
    model::Field shown;
    int pendingInputs = 0; // operator edits sent to the core that it has not applied yet
};

QString fromUtf8(std::string_view s);

// Creates the widget of a field's kind, named after the field. Holders (group boxes, tab
// controls, pages) come out empty; the page builder fills them.
QWidget* createFieldWidget(const model::Field& field);

// A button that, where its layout lets it shrink (a horizontal policy other than Minimum), gives
// up the style's padding before its text: the status area's row of buttons then fits a small
// screen.
class FieldButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize minimumSizeHint() const override;
};

// Makes a widget show a field's state. The operator's own value (an entry's text, a choice,
// a switch) is left alone while edits of the operator are still on their way to the core.
void applyField(FieldView& view, const model::Field& field);

// The standard background of a kind; other colours are painted.
model::Color standardColor(model::FieldKind kind);

} // namespace qcx::ui::qt
