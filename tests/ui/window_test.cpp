// The window as it stands right after start-up: texts, states, geometry,
// keyboard order, hints and the default button.
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layout.h"
#include "texts.h"
#include "ui_fixture.h"
#include "unit1.h"

namespace {

using WindowTest = FormTest;

TEST_F(WindowTest, FreshWindowIsTheStoppedSystemWithNoParticle) {
    const TLayout& layout = Unit1Layout();
    TNamedForm1& w = form();
    EXPECT_EQ(w.Caption(), QString::fromStdString(layout.Caption));
    EXPECT_FALSE(w.Image3->HasPicture());

    const TControlLayout& grid = layout.Control("StringGrid1");
    EXPECT_EQ(w.StringGrid1->RowCount(), grid.RowCount);
    EXPECT_EQ(w.StringGrid1->ColCount(), grid.ColCount);
    EXPECT_EQ(w.StringGrid1->model()->rowCount(), grid.RowCount);
    EXPECT_EQ(w.StringGrid1->model()->columnCount(), grid.ColCount);
    QStringList headers = {""};
    for (const char* header : texts::HeaderTexts) headers << QString::fromUtf8(header);
    EXPECT_EQ(RowTexts(*w.StringGrid1, 0), headers);
    EXPECT_EQ(RowTexts(*w.StringGrid1, 1), QStringList(grid.ColCount, QString()));
    EXPECT_TRUE(w.StringGrid1->isEnabled());

    for (TEdit* edit : {w.Edit1, w.Edit2}) {
        const std::string name = edit->objectName().toStdString();
        EXPECT_EQ(edit->text().toStdString(), TForm1::DefaultText(layout.Control(name))) << name;
        EXPECT_TRUE(edit->isEnabled()) << name;
    }
    for (TCheckBox* check : {w.drawLocus, w.ArrowREqualZero}) {
        const std::string name = check->objectName().toStdString();
        EXPECT_EQ(check->isChecked(), layout.Control(name).Checked) << name;
        EXPECT_EQ(check->text().toStdString(), layout.Control(name).Caption) << name;
    }
    for (QLabel* label : {w.Label1, w.Label2})
        EXPECT_EQ(label->text().toStdString(), layout.Control(label->objectName().toStdString()).Caption);

    EXPECT_FALSE(w.Timer1->Enabled());
    EXPECT_EQ(w.Timer1->Interval(), 1000u);
    EXPECT_FALSE(w.Timer1->Running());

    // The menu's items, in the layout's order, each as the layout starts it.
    const QList<QAction*> items = w.PopupControll->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(layout.PopupControll.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TMenuItemLayout& item = layout.PopupControll[static_cast<std::size_t>(i)];
        SCOPED_TRACE(item.Name);
        EXPECT_EQ(items[i], w.Named<TMenuItem>(item.Name.c_str()));
        EXPECT_EQ(items[i]->isEnabled(), item.Enabled);
        EXPECT_EQ(items[i]->isSeparator(), item.Separator());
        if (!item.Separator()) {
            EXPECT_EQ(items[i]->text().toStdString(), item.Caption);
        }
    }
    EXPECT_EQ(items[0], w.Start);
    EXPECT_EQ(items[1], w.Stop);
    EXPECT_EQ(items[3], w.Clear);

    EXPECT_EQ(ParticleCount, 0);
}

TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThem) {
    const TLayout& layout = Unit1Layout();
    int rightmost = 0, lowest = 0;  // the client area the controls need
    for (const TControlLayout& c : layout.Controls) {
        const TBounds& b = c.Bounds;
        auto* control = form().findChild<QWidget*>(QString::fromStdString(c.Name));
        ASSERT_NE(control, nullptr) << c.Name;
        EXPECT_TRUE(control->isVisible()) << c.Name;
        if (c.Kind == TControlKind::Label) {
            // Labels are sized to their text: only where they stand is fixed.
            EXPECT_EQ(control->pos(), QPoint(b.Left, b.Top)) << c.Name;
        } else {
            EXPECT_EQ(control->geometry(), QRect(b.Left, b.Top, b.Width, b.Height)) << c.Name;
            EXPECT_TRUE(control->isEnabled()) << c.Name;
        }
        rightmost = std::max(rightmost, b.Left + b.Width);
        lowest = std::max(lowest, b.Top + b.Height);
    }
    // The window stands where the layout puts it, not centred, moved only as far as
    // it must to be whole on the screen: the offscreen platform's is 800 px wide,
    // and places a window a pixel off what it was asked (the end-to-end test
    // wm_scaled_on_screen checks the placing on a real X screen).
    const TBounds& window = layout.Bounds;
    const QRect area = form().screen()->availableGeometry();
    const QRect outer = form().frameGeometry();
    EXPECT_EQ(outer.top(), window.Top);
    EXPECT_NEAR(outer.left(),
                area.width() >= window.Left + window.Width ? window.Left : area.right() + 1 - outer.width(), 1)
        << "on a screen of " << area.width() << "x" << area.height();

    // The client area holds every control, also after the window settled its frame.
    QTest::qWait(50);
    EXPECT_GE(form().width(), rightmost);
    EXPECT_GE(form().height(), lowest);
}

TEST_F(WindowTest, TabOrderRunsFromTheSheetThroughTheInputs) {
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    // The first control in the tab order has the focus when the window is activated.
    EXPECT_EQ(QApplication::focusWidget(), form().Named<QWidget>(Unit1Layout().TabOrder.front().c_str()));

    // Each step on its own, so that one wrong step does not hide the others:
    // the layout's order, then the icons for placing by keyboard, round again.
    struct Step {
        QWidget* from;
        QWidget* to;
    };
    const std::vector<std::string> order = TForm1::TabOrder();
    ASSERT_FALSE(order.empty());
    std::vector<Step> steps;
    for (std::size_t i = 0; i < order.size(); ++i)
        steps.push_back({form().Named<QWidget>(order[i].c_str()),
                         form().Named<QWidget>(order[(i + 1) % order.size()].c_str())});
    for (const Step& step : steps) {
        ASSERT_NE(step.from, nullptr);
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
    // The window and every control of the layout show the layout's hint for them.
    const TLayout& layout = Unit1Layout();
    struct Hint {
        QWidget* target;  // what the mouse rests on
        QString shown;
    };
    std::vector<Hint> hints = {{&form(), QString::fromStdString(layout.Hint)}};
    for (const TControlLayout& c : layout.Controls) {
        QWidget* control = form().Named<QWidget>(c.Name.c_str());
        ASSERT_NE(control, nullptr) << c.Name;
        if (control == form().StringGrid1) control = form().StringGrid1->viewport();
        hints.push_back({control, QString::fromStdString(layout.HintFor(c.Name))});
    }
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
    for (const Hint& hint : hints) {
        if (qobject_cast<QLabel*>(hint.target)) continue;  // a label shows the window's hint
        QWidget* control = hint.target == form().StringGrid1->viewport() ? form().StringGrid1 : hint.target;
        EXPECT_EQ(control->toolTipDuration(), HintHideMs) << control->objectName().toStdString();
    }
    EXPECT_EQ(form().style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &form()), HintShowMs);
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
        const TControlLayout& layout = Unit1Layout().Control(edit->objectName().toStdString());
        EXPECT_EQ(edit->geometry().size(), QSize(layout.Bounds.Width, layout.Bounds.Height));
        EXPECT_EQ(edit->text().toStdString(), TForm1::DefaultText(layout));
    }
}

}  // namespace
