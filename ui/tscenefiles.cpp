/*
 * Moves a scene's text between the form and disk, with the path coming from a dialog or a drop.
 * The free functions throw or return an empty path, and the TSceneFiles methods run them inside
 * Guarded. A save takes the text from the form, then asks for a path, then writes; an open reads
 * the whole file, then hands its text to the form. Both keep the path in last_ for the next
 * dialog.
 */
#include "tscenefiles.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QUrl>
#include <optional>

#include "errors.h"
#include "scene.h"
#include "tapplication.h"
#include "texts.h"
#include "unit1.h"

namespace {

QString SceneFileMessage(const char* pattern, const QString& path, const QString& reason) {
    // One arg call fills both places in a single pass, so a path that itself contains %2 is not
    // substituted again.
    return QString::fromUtf8(pattern).arg(QDir::toNativeSeparators(path), reason);
}

// A dialog for a scene file, where the last one was (the home folder at first).
void SetUpSceneDialog(QFileDialog& dialog, const QString& last) {
    dialog.setNameFilter(QString::fromUtf8(texts::SceneFileFilter));
    // Added to a name typed without one, so that the saved file can later be dropped on the
    // window: DraggedSceneFile asks for the same suffix.
    dialog.setDefaultSuffix(QString::fromUtf8(texts::SceneFileSuffix));
    if (last.isEmpty())
        dialog.setDirectory(QDir::homePath());
    else
        dialog.selectFile(last);
}

// The file the user picked in `dialog`, or none when they cancelled it.
std::optional<QString> PickedFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace

std::string ReadSceneFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(SceneFileMessage(texts::SceneFileUnreadable, path, file.errorString()).toStdString());
    const auto tooLarge = [&](qint64 size) {
        return Exception(QString::fromUtf8(texts::SceneFileTooLarge)
                             .arg(QDir::toNativeSeparators(path), QString::number(size),
                                  QString::number(SceneMaxBytes))
                             .toStdString());
    };
    // A file's size is known before it is read; what has none (a pipe) is read
    // no further than one byte past the limit.
    if (file.size() > static_cast<qint64>(SceneMaxBytes)) throw tooLarge(file.size());
    // The extra byte tells a file at the limit from one beyond it: were the limit 100, 100 bytes
    // would pass and 101 would be refused.
    const QByteArray bytes = file.read(static_cast<qint64>(SceneMaxBytes) + 1);
    // An empty array comes back from an empty file and from a failed read alike; only error()
    // tells them apart.
    if (file.error() != QFileDevice::NoError)
        throw Exception(SceneFileMessage(texts::SceneFileUnreadable, path, file.errorString()).toStdString());
    if (bytes.size() > static_cast<qsizetype>(SceneMaxBytes)) throw tooLarge(bytes.size());
    return bytes.toStdString();
}

void WriteSceneFile(const QString& path, const std::string& text) {
    // The text goes to a temporary file, which replaces the one at `path` only in commit.
    QSaveFile file(path);
    const auto fail = [&] {
        return Exception(SceneFileMessage(texts::SceneFileUnwritable, path, file.errorString()).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail();
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        // Built before cancelWriting, which sets an error of its own and would hide the reason the
        // write failed.
        const Exception error = fail();
        file.cancelWriting();
        throw error;
    }
    if (!file.commit()) throw fail();
}

QString DraggedSceneFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QString path = urls.front().toLocalFile();
    const QString suffix = QStringLiteral(".") + QString::fromUtf8(texts::SceneFileSuffix);
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : QString();
}

bool TakeSceneDrag(QEvent* event, QString& dropped) {
    // The cast holds only for these three event types; eventFilter checks the type before it
    // calls.
    auto* drag = static_cast<QDropEvent*>(event);  // also QDragEnterEvent and QDragMoveEvent
    const QString path = DraggedSceneFile(drag->mimeData());
    if (path.isEmpty()) return false;
    // A copy, whatever the source proposed, so that a file manager offering a move does not remove
    // the file.
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (event->type() == QEvent::Drop) dropped = path;
    return true;
}

void TSceneFiles::SaveAs(TForm1& form) noexcept {
    Guarded([&] {
        // Fetched before the dialog opens, because its event loop lets the step timer tick on
        // while the user chooses.
        std::string text;
        if (!form.OnSaveScene(text)) return;  // reported
        QFileDialog dialog(&window_, QString::fromUtf8(texts::SaveSceneTitle));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        SetUpSceneDialog(dialog, last_);
        const std::optional<QString> path = PickedFile(dialog);
        if (!path) return;
        last_ = *path;
        WriteSceneFile(*path, text);
    });
}

void TSceneFiles::OpenFromDialog(TForm1& form) noexcept {
    Guarded([&] {
        QFileDialog dialog(&window_, QString::fromUtf8(texts::OpenSceneTitle));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        SetUpSceneDialog(dialog, last_);
        if (const std::optional<QString> path = PickedFile(dialog)) Open(form, *path);
    });
}

void TSceneFiles::Open(TForm1& form, const QString& path) noexcept {
    Guarded([&] {
        // Made absolute and kept before the read, so the next dialog starts here even when this
        // open fails.
        last_ = QFileInfo(path).absoluteFilePath();
        const std::string text = ReadSceneFile(path);
        form.OnOpenScene(text);
    });
}
