// Scene files on the desktop: Ctrl+S and Ctrl+O through Qt's file dialog,
// files that cannot be read or are no scene, and scene files dropped on the
// window, which leave the field's own particle drags as they were.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "scene.h"
#include "tapplication.h"
#include "ui_fixture.h"

namespace {

class SceneFileTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // The window's state as the scene it would save.
    std::string Scene() {
        std::string text;
        EXPECT_TRUE(form().Form->OnSaveScene(text));
        return text;
    }

    // Two particles, a k0 of its own and trails on: a state unlike a fresh one.
    void PrepareLesson() {
        ASSERT_TRUE(Drop(form().Image1, 120, 80));
        ASSERT_TRUE(Drop(form().Image2, 200, 150));
        form().Edit1->setText("1.5e9");
        form().drawLocus->setChecked(true);
        ASSERT_EQ(form().Caption(), QString::fromStdString(TForm1::CountPrefix()) + "2");
    }

    // Presses `key` with Ctrl and answers the file dialog it opens with
    // `file` (accepted) or cancels it (empty). Returns the dialog's title,
    // filters and default suffix as it showed them.
    struct Shown {
        bool seen = false;
        QString title;
        QStringList filters;
        QString suffix;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    };
    Shown PressAndAnswer(Qt::Key key, const QString& file) {
        Shown shown;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || shown.seen) return;
            shown = {true, dialog->windowTitle(), dialog->nameFilters(), dialog->defaultSuffix(),
                     dialog->acceptMode()};
            if (file.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(file);
                static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the dialog's button
            }
        });
        poll.start();
        // The keys are the active window's; the offscreen platform gives the
        // activation back to no window after a dialog, a window manager would.
        form().activateWindow();
        EXPECT_TRUE(WaitUntil([&] { return form().isActiveWindow(); }));
        QTest::keyClick(&form(), key, Qt::ControlModifier);
        EXPECT_TRUE(WaitUntil([&] { return shown.seen && !QApplication::activeModalWidget(); }));
        return shown;
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir dir_;
};

// Under qemu-user Qt's file dialog hangs in its first layout, as its item
// views do there: the arm64 build leaves these tests out.
#ifndef TORVIK_WITHOUT_FILE_DIALOG_TESTS
TEST_F(SceneFileTest, CtrlSSavesTheSceneThatCtrlOOpensToTheSameState) {
    PrepareLesson();
    const std::string saved = Scene();
    const QStringList row1 = RowTexts(*form().StringGrid1, 1), row2 = RowTexts(*form().StringGrid1, 2);

    // Saved without a suffix: the dialog adds ".torvik".
    const Shown save = PressAndAnswer(Qt::Key_S, Path("lesson"));
    EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(save.title, QString::fromUtf8(texts::SaveSceneTitle));
    EXPECT_EQ(save.filters, QStringList{QString::fromUtf8(texts::SceneFileFilter)});
    EXPECT_EQ(save.suffix, "torvik");
    EXPECT_EQ(Read(Path("lesson.torvik")).toStdString(), saved);
    EXPECT_EQ(form().LastSceneFile(), Path("lesson.torvik"));

    // Another state, then the file again.
    form().Clear->trigger();
    form().Edit1->setText("7");
    form().drawLocus->setChecked(false);
    ASSERT_NE(Scene(), saved);
    const Shown open = PressAndAnswer(Qt::Key_O, Path("lesson.torvik"));
    EXPECT_EQ(open.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(open.title, QString::fromUtf8(texts::OpenSceneTitle));
    EXPECT_EQ(open.filters, QStringList{QString::fromUtf8(texts::SceneFileFilter)});
    EXPECT_EQ(Scene(), saved);
    EXPECT_EQ(form().Caption(), QString::fromStdString(TForm1::CountPrefix()) + "2");
    EXPECT_EQ(form().Edit1->text(), "1.5e9");
    EXPECT_TRUE(form().drawLocus->isChecked());
    EXPECT_EQ(RowTexts(*form().StringGrid1, 1), row1);
    EXPECT_EQ(RowTexts(*form().StringGrid1, 2), row2);
}

TEST_F(SceneFileTest, ACancelledDialogChangesNothing) {
    PrepareLesson();
    const std::string before = Scene();
    for (Qt::Key key : {Qt::Key_S, Qt::Key_O}) {
        ReportWatcher watcher;
        EXPECT_TRUE(PressAndAnswer(key, QString()).seen) << key;
        EXPECT_EQ(Scene(), before) << key;
        EXPECT_EQ(watcher.Seen(), 0) << key;
    }
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(SceneFileTest, CtrlOOfAFileThatIsNoSceneReportsItAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;  // what the report says, before its full stop
    };
    const QByteArray tooLarge(static_cast<qsizetype>(SceneMaxBytes) + 1, 'x');
    const Case cases[] = {
        {"not a scene", "hello\n", "シーンの 1 行目: 'hello' は torvik のシーンではありません (1 行目は 'torvik-scene 1' です)"},
        {"cut off", "torvik-scene 1\n", "シーンが途中で切れています (最後の行 'end' がありません)"},
        {"too large", tooLarge,
         QString::fromUtf8(texts::SceneFileTooLarge)
             .arg(Path("too large.torvik"), QString::number(SceneMaxBytes + 1), QString::number(SceneMaxBytes))},
    };
    PrepareLesson();
    const std::string before = Scene();
    for (const Case& c : cases) {
        const QString path = Path(QString::fromUtf8(c.name) + ".torvik");
        Write(path, c.bytes);
        ReportWatcher watcher;
        PressAndAnswer(Qt::Key_O, path);
        ASSERT_TRUE(watcher.WaitForReports(1)) << c.name;
        EXPECT_EQ(watcher.Seen(), 1) << c.name;
        EXPECT_TRUE(watcher.Reports()[0].text.startsWith(c.message))
            << c.name << ": " << watcher.Reports()[0].text.toStdString();
        EXPECT_EQ(Scene(), before) << c.name;
        EXPECT_EQ(form().Caption(), QString::fromStdString(TForm1::CountPrefix()) + "2") << c.name;
    }
}
#endif

TEST_F(SceneFileTest, FilesThatCannotBeReadOrWrittenAreReportedWithTheReason) {
    const QString missing = Path("missing.torvik");
    const QString noFolder = Path("no such folder/lesson.torvik");
    const QString folder = Path("a folder.torvik");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("a folder.torvik"));
    struct Case {
        const char* name;
        std::function<void()> act;
        QString start;  // the message's start, before the reason
    };
    const Case cases[] = {
        {"missing", [&] { ReadSceneFile(missing); }, QString::fromUtf8(texts::SceneFileUnreadable).arg(missing, "")},
        {"folder", [&] { ReadSceneFile(folder); }, QString::fromUtf8(texts::SceneFileUnreadable).arg(folder, "")},
        {"no folder", [&] { WriteSceneFile(noFolder, "x"); },
         QString::fromUtf8(texts::SceneFileUnwritable).arg(noFolder, "")},
        {"a folder", [&] { WriteSceneFile(folder, "x"); }, QString::fromUtf8(texts::SceneFileUnwritable).arg(folder, "")},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception& e) {
            const QString message = QString::fromStdString(e.Message());
            EXPECT_TRUE(message.startsWith(c.start)) << c.name << ": " << e.Message();
            EXPECT_GT(message.size(), c.start.size()) << c.name << ": no reason given";
        }
    }
    // Through the window: the standard report, and the state stays.
    PrepareLesson();
    const std::string before = Scene();
    ReportWatcher watcher;
    form().OpenSceneFile(missing);
    ASSERT_EQ(watcher.Seen(), 1);
    EXPECT_TRUE(watcher.Reports()[0].text.startsWith(cases[0].start));
    EXPECT_EQ(Scene(), before);
}

// A drag with `data` over `target` at `at`: enter, move and drop, as Qt sends them.
DropResult SendDrag(QWidget* target, QMimeData* data, QPoint at) {
    std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
}

QMimeData* Urls(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// The scene file a drag with `data` (taken over here) carries.
QString Carried(QMimeData* data) {
    const std::unique_ptr<QMimeData> owned(data);
    return DraggedSceneFile(owned.get());
}

TEST_F(SceneFileTest, ASceneFileDroppedAnywhereOnTheWindowOpens) {
    PrepareLesson();
    const std::string lesson = Scene();
    const QString path = Path("dropped.torvik");
    Write(path, QByteArray::fromStdString(lesson));
    struct Case {
        const char* name;
        QWidget* target;
        QPoint at;
    };
    const Case cases[] = {
        {"window", &form(), QPoint(300, 420)},
        {"field", form().Image3, QPoint(50, 50)},
        {"k0 field", form().Edit1, QPoint(5, 5)},  // which takes text drops of its own
        {"sheet", form().StringGrid1->viewport(), QPoint(5, 5)},
    };
    for (const Case& c : cases) {
        form().Clear->trigger();
        const QString k0 = form().Edit1->text();
        ASSERT_NE(Scene(), lesson);
        const DropResult result = SendDrag(c.target, Urls({QUrl::fromLocalFile(path)}), c.at);
        EXPECT_TRUE(result.enterAccepted && result.moveAccepted && result.dropAccepted) << c.name;
        EXPECT_TRUE(WaitUntil([&] { return Scene() == lesson; })) << c.name;
        EXPECT_EQ(form().Caption(), QString::fromStdString(TForm1::CountPrefix()) + "2") << c.name;
        EXPECT_EQ(form().Edit1->text(), "1.5e9") << c.name << " (was " << k0.toStdString() << ")";
    }
}

TEST_F(SceneFileTest, DragsOfOtherThingsAreNotTakenAndParticleDragsStillPlace) {
    const QString scene = Path("a.torvik"), other = Path("b.torvik"), text = Path("notes.txt");
    struct Case {
        const char* name;
        QList<QUrl> urls;
    };
    const Case cases[] = {
        {"two scene files", {QUrl::fromLocalFile(scene), QUrl::fromLocalFile(other)}},
        {"another kind of file", {QUrl::fromLocalFile(text)}},
        {"a remote file", {QUrl("https://example.org/a.torvik")}},
        {"no file", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Carried(Urls(c.urls)), QString()) << c.name;
        const DropResult result = DropData(Urls(c.urls), QPoint(50, 50));
        EXPECT_FALSE(result.enterAccepted || result.dropAccepted) << c.name;
    }
    EXPECT_EQ(Carried(Urls({QUrl::fromLocalFile(Path("UPPER.TORVIK"))})), Path("UPPER.TORVIK"));
    // The field's own drags: placed as before, and a particle's drag data carries no file.
    EXPECT_EQ(Carried(form().Image1->DragData()), QString());
    EXPECT_TRUE(Drop(form().Image1, 100, 100));
    EXPECT_TRUE(Drop(form().Image2, 150, 100));
    EXPECT_EQ(form().Caption(), QString::fromStdString(TForm1::CountPrefix()) + "2");
    ProcessEventsFor(50);
    EXPECT_EQ(form().Caption(), QString::fromStdString(TForm1::CountPrefix()) + "2");
}

}  // namespace
