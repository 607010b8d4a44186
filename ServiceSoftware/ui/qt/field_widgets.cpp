#include "ui/qt/field_widgets.h"

#include "ui/qt/app_icon.h"
#include "ui/qt/choice_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

namespace qcx::ui::qt {

using K = model::FieldKind;

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

model::Color standardColor(model::FieldKind kind) {
    switch (kind) {
    case K::TextBox:
    case K::ComboBox:
    case K::ListBox:
        return model::colors::Window;
    default:
        return model::colors::Control;
    }
}

namespace {

// Texts of the core end lines with CR LF; a widget shows LF only.
QString shownText(const std::string& s) {
    QString t = fromUtf8(s);
    t.remove(u'\r');
    return t;
}

// A value whose size only grows. A new text of another size would otherwise lay out its group,
// its page and the tab control, which repaints the whole page, on every reading. A value on a
// page keeps a fixed size, which spares even the layout pass, and grows only for a wider text.
class ValueLabel final : public QLabel {
public:
    explicit ValueLabel(bool fixed) : fixed_(fixed) {}

    void setValueText(const QString& text) {
        setText(text);
        if (!fixed_ || wordWrap()) {
            return;
        }
        if (minimumSize() != maximumSize()) {
            setFixedSize(sizeHint());
            return;
        }
        // Measuring the text is cheap; the label's own size hint lays the text out.
        const QFontMetrics fm = fontMetrics();
        const int room = contentsRect().width() - fm.horizontalAdvance(u'x');
        if (text.contains(u'\n') || fm.horizontalAdvance(text) > room) {
            setFixedSize(sizeHint().expandedTo(size()));
        }
    }
    QSize sizeHint() const override { return hint_ = hint_.expandedTo(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override {
        return minimum_ = minimum_.expandedTo(QLabel::minimumSizeHint());
    }

protected:
    // Selectable while the pointer is on it, so that a value can be copied: a selectable label
    // keeps a text document, which every new reading would otherwise lay out again.
    void enterEvent(QEnterEvent* event) override {
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        if (!hasSelectedText()) {
            setTextInteractionFlags(Qt::NoTextInteraction);
        }
        QLabel::leaveEvent(event);
    }

private:
    bool fixed_;
    mutable QSize hint_;
    mutable QSize minimum_;
};

QWidget* createLabel(const model::Field& f) {
    if ((f.flags & model::flags::Static) != 0) {
        auto* label = new QLabel;
        label->setWordWrap((f.flags & model::flags::MultiLine) != 0);
        return label;
    }
    // A value: framed like a read-only box, selectable so that it can be copied.
    auto* label = new ValueLabel(!f.parent.empty()); // the status area's values stretch
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    // Opaque: a new value repaints the value alone, not the group and captions behind it.
    label->setAutoFillBackground(true);
    // The status area's values share one row and stretch into the room there is; a smaller
    // minimum lets that row fit a small screen.
    label->setMinimumWidth(f.parent.empty() ? 60 : 90);
    if ((f.flags & model::flags::MultiLine) != 0) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setMinimumHeight(label->fontMetrics().lineSpacing() * 6);
    }
    return label;
}

QWidget* createTextBox(const model::Field& f) {
    if ((f.flags & model::flags::MultiLine) != 0) {
        auto* text = new QPlainTextEdit;
        text->setReadOnly(true);
        text->setMinimumSize(360, 240);
        return text;
    }
    auto* edit = new QLineEdit;
    edit->setReadOnly((f.flags & model::flags::ReadOnly) != 0);
    if ((f.flags & model::flags::Password) != 0) {
        edit->setEchoMode(QLineEdit::Password);
        // Styles mask with a dot where the font has one; this entry always shows '*'.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(int{u'*'}));
    }
    edit->setMinimumWidth(90);
    return edit;
}

QWidget* createLamp() {
    auto* lamp = new QFrame;
    lamp->setFrameShape(QFrame::Panel);
    lamp->setFrameShadow(QFrame::Sunken);
    lamp->setFixedSize(22, 22);
    lamp->setAutoFillBackground(true);
    return lamp;
}

// The background of the field's colour and, for a stale reading, greyed text.
void paintLook(QWidget* w, model::FieldKind kind, model::Color c, bool stale) {
    const QPalette::ColorRole role =
        (kind == K::TextBox || kind == K::ListBox) ? QPalette::Base : QPalette::Window;
    const bool standard = c == standardColor(kind) && kind != K::Panel;
    // A value keeps the background it was created with (opaque or not).
    const bool fills = w->autoFillBackground() && kind == K::Label;
    if (standard && !stale) {
        w->setPalette(QPalette());
        w->setAutoFillBackground(fills);
        return;
    }
    QPalette palette;
    if (!standard) {
        palette.setColor(role, QColor(c.r, c.g, c.b));
    }
    if (stale) {
        const QColor grey = palette.color(QPalette::Disabled, QPalette::WindowText);
        palette.setColor(QPalette::WindowText, grey);
        palette.setColor(QPalette::Text, grey);
    }
    w->setPalette(palette);
    w->setAutoFillBackground(fills || !standard);
}

QString toolTipOf(const model::Field& f) {
    QString tip = fromUtf8(f.hint);
    if (f.stale) {
        const QString since = QObject::tr("Not live: last reading at %1 (connection lost)")
                                  .arg(fromUtf8(f.lastReading));
        tip = tip.isEmpty() ? since : since + "\n" + tip;
    }
    return tip;
}

// Shows a growing text without resetting it: a debug text receives one line at a time.
void applyLongText(QPlainTextEdit* edit, const std::string& before, const std::string& now) {
    if (now.size() > before.size() && now.compare(0, before.size(), before) == 0) {
        QScrollBar* bar = edit->verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(shownText(now.substr(before.size())));
        if (atEnd) {
            bar->setValue(bar->maximum());
        }
    } else {
        edit->setPlainText(shownText(now));
    }
}

void applyValue(FieldView& v, const model::Field& f, bool first) {
    QWidget* w = v.widget;
    const model::Field& old = v.shown;
    switch (f.kind) {
    case K::Label:
        if (first || f.text != old.text) {
            if (auto* value = dynamic_cast<ValueLabel*>(w)) {
                value->setValueText(shownText(f.text));
            } else {
                static_cast<QLabel*>(w)->setText(shownText(f.text));
            }
        }
        break;
    case K::TextBox:
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const QString t = fromUtf8(f.text);
            if (edit->text() != t) {
                edit->setText(t);
            }
        } else if (first || f.text != old.text) {
            applyLongText(static_cast<QPlainTextEdit*>(w), first ? std::string() : old.text,
                          f.text);
        }
        break;
    case K::ComboBox: {
        auto* box = static_cast<QComboBox*>(w);
        if (first || f.items != old.items) {
            box->clear();
            for (const auto& item : f.items) {
                box->addItem(fromUtf8(item));
            }
        }
        box->setCurrentIndex(f.selectedIndex);
        break;
    }
    case K::CheckBox:
        static_cast<QCheckBox*>(w)->setChecked(f.checked);
        break;
    default:
        break;
    }
}

} // namespace

QWidget* createFieldWidget(const model::Field& f) {
    QWidget* w = nullptr;
    switch (f.kind) {
    case K::Window:
        return nullptr;
    case K::Label:
        w = createLabel(f);
        break;
    case K::TextBox:
        w = createTextBox(f);
        break;
    case K::ComboBox:
        w = new ChoiceBox;
        break;
    case K::CheckBox:
        w = new QCheckBox;
        break;
    case K::Button:
        w = new FieldButton;
        break;
    case K::GroupBox:
        w = new QGroupBox;
        break;
    case K::TabControl:
        w = new QTabWidget;
        break;
    case K::TabPage:
        w = new QWidget;
        w->setFocusPolicy(Qt::ClickFocus); // holds the focus after a page switch
        break;
    case K::Panel:
        w = createLamp();
        break;
    case K::ListBox:
        w = new QListWidget;
        w->setMinimumHeight(120);
        break;
    case K::ProgressBar:
        w = new QProgressBar;
        static_cast<QProgressBar*>(w)->setTextVisible(false);
        break;
    case K::Picture: {
        auto* picture = new QLabel;
        picture->setPixmap(appIcon().pixmap(96, 96));
        picture->setFixedSize(96, 96);
        w = picture;
        break;
    }
    case K::LinkLabel: {
        auto* link = new QLabel;
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        w = link;
        break;
    }
    }
    w->setObjectName(fromUtf8(f.name));
    return w;
}

void applyField(FieldView& v, const model::Field& f) {
    const bool first = v.shown.name.empty();
    const model::Field& old = v.shown;
    QWidget* w = v.widget;
    if (w != nullptr) {
        if (first || f.enabled != old.enabled) {
            w->setEnabled(f.enabled);
        }
        if (f.kind != K::TabPage && (first || f.visible != old.visible)) {
            // Hidden at start: the widget is not yet shown, so only hiding needs saying.
            if (!f.visible || !first) {
                w->setVisible(f.visible);
            }
            if (v.caption != nullptr) {
                v.caption->setVisible(f.visible);
            }
        }
        if (first || f.backColor != old.backColor || f.stale != old.stale) {
            paintLook(w, f.kind, f.backColor, f.stale);
        }
        if (first || f.hint != old.hint || f.stale != old.stale ||
            f.lastReading != old.lastReading) {
            w->setToolTip(toolTipOf(f));
        }
        if (v.pendingInputs == 0) {
            applyValue(v, f, first);
        }
        const QString text = fromUtf8(f.text);
        if (first || f.text != old.text) {
            switch (f.kind) {
            case K::CheckBox:
                static_cast<QCheckBox*>(w)->setText(text);
                break;
            case K::Button:
                static_cast<QPushButton*>(w)->setText(text);
                break;
            case K::GroupBox:
                static_cast<QGroupBox*>(w)->setTitle(text);
                break;
            case K::LinkLabel:
                static_cast<QLabel*>(w)->setText("<a href=\"help\">" + text.toHtmlEscaped() +
                                                 "</a>");
                break;
            default:
                break;
            }
        }
        if (f.kind == K::ListBox && (first || f.items != old.items)) {
            auto* list = static_cast<QListWidget*>(w);
            list->clear();
            for (const auto& item : f.items) {
                list->addItem(fromUtf8(item));
            }
            list->scrollToBottom();
        }
        if (f.kind == K::ProgressBar &&
            (first || f.progress != old.progress || f.progressMaximum != old.progressMaximum ||
             f.progressMarquee != old.progressMarquee)) {
            // A range of 0 to 0 is the bar's busy animation; a continuous bar keeps at least 1.
            auto* bar = static_cast<QProgressBar*>(w);
            bar->setRange(0, f.progressMarquee ? 0 : std::max(f.progressMaximum, 1));
            bar->setValue(f.progress);
        }
    }
    v.shown = f;
}

QSize FieldButton::minimumSizeHint() const {
    const QSize styled = QPushButton::minimumSizeHint();
    const int textWidth =
        fontMetrics().horizontalAdvance(text()) + 2 * fontMetrics().averageCharWidth();
    return {std::min(styled.width(), textWidth), styled.height()};
}

} // namespace qcx::ui::qt
