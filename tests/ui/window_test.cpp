// The window as it stands right after start-up: texts, states, geometry,
// keyboard order, hints and the default button.
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QMenu>
#include <QScreen>
#include <memory>

#include "ui_fixture.h"

namespace {

using WindowTest = FormTest;

TEST_F(WindowTest, FreshWindowIsTheStoppedSystemWithNoParticle) {
    TNamedForm1& w = form();
    EXPECT_EQ(w.Caption(), QStringLiteral("トルヴィク"));
    EXPECT_FALSE(w.Image3->HasPicture());

    EXPECT_EQ(w.StringGrid1->RowCount(), 2);
    EXPECT_EQ(w.StringGrid1->ColCount(), 9);
    EXPECT_EQ(w.StringGrid1->model()->rowCount(), 2);
    EXPECT_EQ(w.StringGrid1->model()->columnCount(), 9);
    const QStringList headers = {"", "　位置x", "　位置y", "　速度x", "　速度y",
                                 "加速度x", "加速度y", "　電荷", "　質量"};
    EXPECT_EQ(RowTexts(*w.StringGrid1, 0), headers);
    EXPECT_EQ(RowTexts(*w.StringGrid1, 1), QStringList(9, QString()));
    EXPECT_TRUE(w.StringGrid1->isEnabled());

    EXPECT_EQ(w.Edit1->text(), "9000000000000000");
    EXPECT_EQ(w.Edit2->text(), "0.05");
    EXPECT_TRUE(w.Edit1->isEnabled());
    EXPECT_TRUE(w.Edit2->isEnabled());
    EXPECT_FALSE(w.drawLocus->isChecked());
    EXPECT_FALSE(w.ArrowREqualZero->isChecked());
    EXPECT_EQ(w.drawLocus->text(), "軌跡を表示する");
    EXPECT_EQ(w.ArrowREqualZero->text(), "r == 0 を許す");
    EXPECT_EQ(w.Label1->text(), "静電気力定数 k0");
    EXPECT_EQ(w.Label2->text(), "分割時間単位 dt [s]");

    EXPECT_FALSE(w.Timer1->Enabled());
    EXPECT_EQ(w.Timer1->Interval(), 1000u);
    EXPECT_FALSE(w.Timer1->Running());

    EXPECT_TRUE(w.Start->isEnabled());
    EXPECT_FALSE(w.Stop->isEnabled());
    EXPECT_FALSE(w.border->isEnabled());
    EXPECT_TRUE(w.Clear->isEnabled());
    const QList<QAction*> items = w.PopupControll->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], w.Start);
    EXPECT_EQ(items[1], w.Stop);
    EXPECT_EQ(items[2], w.border);
    EXPECT_EQ(items[3], w.Clear);
    EXPECT_EQ(w.Start->text(), "シミュレート開始(&S)");
    EXPECT_EQ(w.Stop->text(), "停止(&E)");
    EXPECT_TRUE(w.border->isSeparator());
    EXPECT_EQ(w.Clear->text(), "粒子をクリア(&C)");

    EXPECT_EQ(ParticleCount, 0);
}

TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThem) {
    struct Place {
        const char* name;
        QRect geometry;
    };
    const Place places[] = {
        {"Image1", {96, 296, 17, 17}},       {"Image2", {128, 296, 17, 17}},
        {"Image3", {0, 0, 631, 279}},        {"StringGrid1", {160, 280, 465, 169}},
        {"BitBtn1", {8, 280, 75, 41}},       {"Edit1", {32, 344, 121, 20}},
        {"Edit2", {32, 384, 121, 20}},       {"drawLocus", {16, 416, 121, 17}},
        {"ArrowREqualZero", {16, 432, 121, 17}},
    };
    for (const Place& place : places) {
        auto* control = form().findChild<QWidget*>(place.name);
        ASSERT_NE(control, nullptr) << place.name;
        EXPECT_EQ(control->geometry(), place.geometry) << place.name;
        EXPECT_TRUE(control->isVisible()) << place.name;
        EXPECT_TRUE(control->isEnabled()) << place.name;
    }
    // Labels are sized to their text: only where they stand is fixed.
    EXPECT_EQ(form().Label1->pos(), QPoint(16, 328));
    EXPECT_EQ(form().Label2->pos(), QPoint(16, 368));
    EXPECT_TRUE(form().Label1->isVisible());
    // The window stands where the layout puts it, not centred, moved only as far as
    // it must to be whole on the screen: the offscreen platform's is 800 px wide,
    // and places a window a pixel off what it was asked (the end-to-end test
    // wm_scaled_on_screen checks the placing on a real X screen).
    const QRect area = form().screen()->availableGeometry();
    const QRect outer = form().frameGeometry();
    EXPECT_EQ(outer.top(), 106);
    EXPECT_NEAR(outer.left(), area.width() >= 192 + 640 ? 192 : area.right() + 1 - outer.width(), 1)
        << "on a screen of " << area.width() << "x" << area.height();

    // The client area holds every control, also after the window settled its frame.
    QTest::qWait(50);
    EXPECT_GE(form().width(), 631);
    EXPECT_GE(form().height(), 449);
}

TEST_F(WindowTest, TabOrderRunsFromTheSheetThroughTheInputs) {
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    // The first control in the tab order has the focus when the window is activated.
    EXPECT_EQ(QApplication::focusWidget(), form().StringGrid1);

    // Each step on its own, so that one wrong step does not hide the others.
    struct Step {
        QWidget* from;
        QWidget* to;
    };
    const Step steps[] = {{form().StringGrid1, form().BitBtn1}, {form().BitBtn1, form().Edit1},
                          {form().Edit1, form().Edit2},         {form().Edit2, form().drawLocus},
                          {form().drawLocus, form().ArrowREqualZero},
                          {form().ArrowREqualZero, form().Image1},  // the icons, for placing by keyboard
                          {form().Image1, form().Image2},
                          {form().Image2, form().StringGrid1}};
    for (const Step& step : steps) {
        step.from->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), step.from);
        const QModelIndex cell = form().StringGrid1->currentIndex();
        QTest::keyClick(step.from, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        EXPECT_EQ(now, step.to) << "Tab from " << step.from->objectName().toStdString() << " went to "
                                << (now ? now->objectName().toStdString() : "nothing")
                                << (now == form().StringGrid1 && form().StringGrid1->currentIndex() != cell
                                        ? " and moved the sheet's current cell"
                                        : "");
    }
}

TEST_F(WindowTest, RightClickOpensThePopupMenu) {
    for (QWidget* target : {static_cast<QWidget*>(&form()), static_cast<QWidget*>(form().Image3),
                            static_cast<QWidget*>(form().Label1)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(WaitUntil([&] { return form().PopupControll->isVisible(); }));
        form().PopupControll->hide();
    }
}

TEST_F(WindowTest, HintsShowTheTextOfTheNearestControlThatHasOne) {
    const QString windowHint = "画面の上半分に粒子をドラッグ&ドロップしてください";
    struct Hint {
        QWidget* target;  // what the mouse rests on
        QString shown;
    };
    const Hint hints[] = {
        {&form(), windowHint},
        {form().Label1, windowHint},
        {form().Label2, windowHint},
        {form().Image1, "陽電子：画面上方にドラッグ&ドロップ"},
        {form().Image2, "電子：画面上方にドラッグ&ドロップ"},
        {form().Image3, "ここに電子をドラッグ&ドロップしてください"},
        {form().StringGrid1->viewport(), "計算に使う数値です"},
        {form().BitBtn1, "ボタンを押すとシミュレートが開始/停止します"},
        {form().Edit1, "粒子同士にかかる力の定数"},
        {form().Edit2, "再描画までの間隔、計算時にも使用"},
        {form().drawLocus, "前回までに描画した粒子を消さずに新しく上から描画します"},
        {form().ArrowREqualZero, "粒子間の距離がゼロになることを許可します"},
    };
    for (const Hint& hint : hints) {
        // A point of the target that no child covers (the window's free area
        // right of the check boxes).
        const QPoint local = hint.target == &form() ? QPoint(140, 460) : QPoint(4, 4);
        ASSERT_EQ(form().childAt(hint.target->mapTo(&form(), local)),
                  hint.target == &form() ? nullptr : hint.target);
        QHelpEvent help(QEvent::ToolTip, local, hint.target->mapToGlobal(local));
        QApplication::sendEvent(hint.target, &help);
        EXPECT_TRUE(QToolTip::isVisible()) << hint.target->objectName().toStdString();
        EXPECT_EQ(QToolTip::text(), hint.shown) << hint.target->objectName().toStdString();
        QToolTip::hideText();
        QTest::qWait(1);
    }
    for (QWidget* control : {static_cast<QWidget*>(&form()), static_cast<QWidget*>(form().Image1),
                             static_cast<QWidget*>(form().Image2), static_cast<QWidget*>(form().Image3),
                             static_cast<QWidget*>(form().StringGrid1), static_cast<QWidget*>(form().BitBtn1),
                             static_cast<QWidget*>(form().Edit1), static_cast<QWidget*>(form().Edit2),
                             static_cast<QWidget*>(form().drawLocus),
                             static_cast<QWidget*>(form().ArrowREqualZero)})
        EXPECT_EQ(control->toolTipDuration(), 2500) << control->objectName().toStdString();
    EXPECT_EQ(form().style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &form()), 500);
}

// Enter presses the default button from the fields and the check boxes; the
// sheet keeps Enter for opening its editor.
TEST_F(WindowTest, EnterPressesTheDefaultButtonExceptInTheSheet) {
    ASSERT_TRUE(form().BitBtn1->isDefault());
    struct Case {
        QWidget* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {form().Edit1, Qt::Key_Return, Qt::NoModifier},
        {form().Edit2, Qt::Key_Return, Qt::NoModifier},
        {form().Edit1, Qt::Key_Enter, Qt::KeypadModifier},
        {form().drawLocus, Qt::Key_Return, Qt::NoModifier},
        {form().ArrowREqualZero, Qt::Key_Return, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(form().Timer1->Enabled());
        QTest::keyClick(c.control, c.key, c.modifiers);
        EXPECT_TRUE(form().Timer1->Enabled()) << c.control->objectName().toStdString();
        form().BitBtn1->click();  // stop again
    }
    EXPECT_FALSE(form().drawLocus->isChecked());
    EXPECT_FALSE(form().ArrowREqualZero->isChecked());

    // With Shift, Ctrl or Alt, Enter presses nothing, the focused button included.
    const Case withModifiers[] = {
        {form().BitBtn1, Qt::Key_Return, Qt::ShiftModifier},
        {form().BitBtn1, Qt::Key_Return, Qt::ControlModifier},
        {form().BitBtn1, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier},
        {form().Edit2, Qt::Key_Return, Qt::ShiftModifier},
        {form().drawLocus, Qt::Key_Return, Qt::ControlModifier},
    };
    for (const Case& c : withModifiers) {
        c.control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c.control, c.key, c.modifiers);
        EXPECT_FALSE(form().Timer1->Enabled()) << c.control->objectName().toStdString() << " with modifiers "
                                               << int(c.modifiers);
        if (form().Timer1->Enabled()) form().BitBtn1->click();
    }
    // Without them it does, from the focused button too.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(form().BitBtn1, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(form().Timer1->Enabled());
        form().BitBtn1->click();
    }

    QTest::keyClick(form().StringGrid1, Qt::Key_Return);
    EXPECT_FALSE(form().Timer1->Enabled());
    QLineEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    // Enter in the open editor finishes the edit; it does not start the run either.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(form().Timer1->Enabled());
}

// Texts Qt draws itself are Japanese too, such as the input fields' menu.
TEST_F(WindowTest, QtsOwnTextsAreJapanese) {
    std::unique_ptr<QMenu> menu(form().Edit1->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(texts, QStringList({"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)",
                                  "削除", "すべてを選択"}));
}

// The default texts show whole in their fields at the designed size: with the
// cursor at the end the field has not scrolled, the cursor stands right of the
// whole text and inside the field.
TEST_F(WindowTest, DefaultTextsFitTheirFields) {
    for (QLineEdit* edit : {form().Edit1, form().Edit2}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setCursorPosition(0);
        edit->grab();
        const QRect start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        edit->setCursorPosition(edit->text().size());
        edit->grab();  // the field scrolls, if it must, when it is painted
        const QRect end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int text = QFontMetrics(edit->font()).horizontalAdvance(edit->text());
        EXPECT_GE(end.center().x() - start.center().x(), text - 1);
        EXPECT_LE(end.center().x(), edit->width() - 2);
        EXPECT_EQ(edit->geometry().size(), QSize(121, 20));
    }
    EXPECT_EQ(form().Edit1->text(), "9000000000000000");
}

}  // namespace
