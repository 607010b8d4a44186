/*
 * Lets the core thread open dialogs and windows on the window's thread. ask posts a widget factory
 * to the window's event loop and blocks the core until the dialog answers or shutDown marks
 * everything closed; showBeside posts a window and returns at once. The shared state sits behind
 * mutex_, and each posted task checks closed_ again once it runs. A waiter uses the loop's own
 * dialog wait when loop_ is set, otherwise the condition variable. Until attach gives a window,
 * requests return at once, and shutDown ends every wait without an answer and closes what is still
 * open.
 */
#include "ui/qt/core_to_window.h"

#include "ui/qt/field_widgets.h"
#include "ui/qt/table_dialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace qcx::ui::qt {

QString dialogFilter(std::string_view filter) {
    const QStringList parts = fromUtf8(filter).split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << (parts[i].contains(u'(') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return out.join(";;");
}

void CoreToWindow::answer(const std::shared_ptr<Pending>& pending,
                          std::optional<std::string> value) {
    {
        std::lock_guard lock(mutex_);
        // Only the first answer is kept, so a second finished signal changes nothing.
        if (pending->answered) {
            return;
        }
        pending->answered = true;
        pending->answer = std::move(value);
    }
    // The notification comes after the lock is released, and both kinds of waiter are woken, since
    // either may be the one in use.
    answered_.notify_all();
    if (loop_ != nullptr) {
        loop_->wakeDialogWait();
    }
}

std::optional<std::string>
CoreToWindow::ask(std::function<QWidget*(std::shared_ptr<Pending>)> show) {
    auto pending = std::make_shared<Pending>();
    std::unique_lock lock(mutex_);
    // Without an attached window, or after shutDown, the core gets no answer at once.
    if (closed_ || window_ == nullptr) {
        return std::nullopt;
    }
    // Posting under the lock: shutDown cannot run, so the window still exists.
    QMetaObject::invokeMethod(
        window_,
        [this, pending, show] {
            {
                std::lock_guard lock(mutex_);
                if (closed_) {
                    return; // shutDown has answered it already
                }
            }
            open_.emplace_back(show(pending));
        },
        Qt::QueuedConnection);
    if (loop_ != nullptr) {
        lock.unlock();
        // The lock is released while waiting so the window thread can take it, both in answer and
        // in the posted task.
        loop_->waitForDialog([&] {
            std::lock_guard relock(mutex_);
            return pending->answered || closed_;
        });
        lock.lock();
    } else {
        answered_.wait(lock, [&] { return pending->answered || closed_; });
    }
    // A shutDown before any answer yields nullopt, the same as a cancelled dialog.
    return pending->answered ? pending->answer : std::nullopt;
}

void CoreToWindow::messageBox(std::string_view caption, std::string_view text,
                              model::MessageIcon icon) {
    const QString title = fromUtf8(caption);
    const QString body = fromUtf8(text);
    const QMessageBox::Icon shown = icon == model::MessageIcon::Error ? QMessageBox::Critical
                                    : icon == model::MessageIcon::Warning
                                        ? QMessageBox::Warning
                                        : QMessageBox::Information;
    ask([this, title, body, shown](std::shared_ptr<Pending> pending) -> QWidget* {
        auto* box = new QMessageBox(shown, title, body, QMessageBox::Ok, window_);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName("messageBox");
        QObject::connect(box, &QMessageBox::finished, box,
                         [this, pending](int) { answer(pending, std::string()); });
        box->open();
        return box;
    });
}

std::optional<std::string> CoreToWindow::fileDialog(const model::FileDialogRequest& request,
                                                    bool save) {
    const QString name = fromUtf8(request.dialog);
    const QString filter = dialogFilter(request.filter);
    const QString fileName = fromUtf8(request.fileName);
    const QString suffix = fromUtf8(request.defaultExtension);
    const QString folder = fromUtf8(request.folder);
    return ask([=, this](std::shared_ptr<Pending> pending) -> QWidget* {
        auto* dialog = new QFileDialog(window_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setObjectName(name);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog->setNameFilter(filter);
        dialog->setDefaultSuffix(suffix);
        if (!folder.isEmpty()) {
            dialog->setDirectory(folder);
        }
        dialog->selectFile(fileName);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [this, pending, dialog](int r) {
            const QStringList chosen = dialog->selectedFiles();
            // Only an accepted dialog with a selection answers, with the first path as UTF-8;
            // anything else answers nullopt.
            if (r == QDialog::Accepted && !chosen.isEmpty()) {
                answer(pending, chosen.front().toStdString());
            } else {
                answer(pending, std::nullopt);
            }
        });
        dialog->open();
        return dialog;
    });
}

std::optional<std::string> CoreToWindow::openFileDialog(const model::FileDialogRequest& request) {
    return fileDialog(request, false);
}

std::optional<std::string> CoreToWindow::saveFileDialog(const model::FileDialogRequest& request) {
    return fileDialog(request, true);
}

void CoreToWindow::showBeside(std::function<QWidget*(QWidget* window)> make) {
    std::lock_guard lock(mutex_);
    if (closed_ || window_ == nullptr) {
        return;
    }
    // Posting under the lock: shutDown cannot run, so the window still exists.
    QMetaObject::invokeMethod(
        window_,
        [this, make = std::move(make), window = window_] {
            {
                std::lock_guard lock(mutex_);
                if (closed_) {
                    return;
                }
            }
            QWidget* shown = make(window);
            shown->setAttribute(Qt::WA_DeleteOnClose);
            shown->show();
            open_.emplace_back(shown);
        },
        Qt::QueuedConnection);
}

void CoreToWindow::showTable(const model::TableReport& table) {
    showBeside([table](QWidget* window) { return new TableDialog(table, window); });
}

void CoreToWindow::notice(std::string_view text) {
    const QString body = fromUtf8(text);
    showBeside([body](QWidget* window) {
        auto* box =
            new QMessageBox(QMessageBox::Information, "Notice", body, QMessageBox::Ok, window);
        box->setObjectName("noticeBox");
        box->setModal(false);
        return box;
    });
}

void CoreToWindow::attach(QWidget* window) {
    std::lock_guard lock(mutex_);
    window_ = window;
}

void CoreToWindow::shutDown() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        window_ = nullptr;
    }
    answered_.notify_all();
    if (loop_ != nullptr) {
        loop_->wakeDialogWait();
    }
    // Entries that are already null, such as dialogs deleted on close, are skipped.
    for (auto& dialog : open_) {
        if (!dialog.isNull()) {
            dialog->close();
        }
    }
    open_.clear();
}

} // namespace qcx::ui::qt
