// What assistive technology reads from the window: a name and a description
// for every control, and the sheet's cells with their texts.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "ui_fixture.h"

namespace {

using AccessibilityTest = FormTest;

QString Read(QWidget* w, QAccessible::Text what) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(what) : QStringLiteral("<no interface>");
}

TEST_F(AccessibilityTest, EveryControlHasANameAndItsHintAsDescription) {
    struct Case {
        const char* control;
        const char* name;         // what a screen reader says
        const char* description;  // the control's hint
    };
    const Case cases[] = {
        // control            name                                           description
        {"Image1",          "陽電子",                                       "陽電子：画面上方にドラッグ&ドロップ"},
        {"Image2",          "電子",                                         "電子：画面上方にドラッグ&ドロップ"},
        {"Image3",          "ここに電子をドラッグ&ドロップしてください",       "ここに電子をドラッグ&ドロップしてください"},
        {"StringGrid1",     "計算に使う数値です",                             "計算に使う数値です"},
        {"BitBtn1",         "ボタンを押すとシミュレートが開始/停止します",     "ボタンを押すとシミュレートが開始/停止します"},
        {"Edit1",           "静電気力定数 k0",                               "粒子同士にかかる力の定数"},
        {"Edit2",           "分割時間単位 dt [s]",                           "再描画までの間隔、計算時にも使用"},
        {"drawLocus",       "軌跡を表示する",                                "前回までに描画した粒子を消さずに新しく上から描画します"},
        {"ArrowREqualZero", "r == 0 を許す",                                 "粒子間の距離がゼロになることを許可します"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* w = form().findChild<QWidget*>(c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Read(w, QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(Read(w, QAccessible::Description), QString::fromUtf8(c.description));
    }
    // No visible control is left without a name, the labels included.
    for (QWidget* w : form().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isVisible()) {
            EXPECT_FALSE(Read(w, QAccessible::Name).isEmpty()) << w->objectName().toStdString();
        }
    }
}

TEST_F(AccessibilityTest, TheWindowIsNamedByItsCaption) {
    EXPECT_EQ(Read(&form(), QAccessible::Name), QStringLiteral("トルヴィク"));
    ASSERT_TRUE(Drop(form().Image1, 100, 50));
    EXPECT_EQ(Read(&form(), QAccessible::Name), QStringLiteral("トルヴィク - 粒子数：1"));
}

// A screen reader hears the count and the full-table warning as they change:
// the window tells assistive technology that its name (the caption) changed.
std::vector<QString>* announced = nullptr;

void RecordNameChanges(QAccessibleEvent* event) {
    if (announced && event->type() == QAccessible::NameChanged && event->object() && event->object()->isWidgetType() &&
        static_cast<QWidget*>(event->object())->isWindow())
        announced->push_back(static_cast<QWidget*>(event->object())->windowTitle());
}

TEST_F(AccessibilityTest, CountAndFullTableAreAnnouncedAsTheyChange) {
    std::vector<QString> names;
    announced = &names;
    // As when a screen reader is listening (which the offscreen platform never says by itself).
    QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(bridge, nullptr);
    QAccessible::installUpdateHandler(RecordNameChanges);
    bridge->setActive(true);
    const QString prefix = QStringLiteral("トルヴィク - 粒子数：");
    for (int i = 0; i < 9; ++i) DropData((i % 2 ? form().Image2 : form().Image1)->DragData(), {20 + 60 * i, 20});
    form().Clear->trigger();
    bridge->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    announced = nullptr;
    const std::vector<QString> expected = {
        prefix + "1", prefix + "2", prefix + "3", prefix + "4", prefix + "5", prefix + "6", prefix + "7",
        prefix + "8" + QStringLiteral("　※これ以上は粒子を置けません！"),  // the ninth changes nothing
        prefix,                                                               // cleared
    };
    EXPECT_EQ(names, expected);
}

TEST_F(AccessibilityTest, TheSheetExposesItsCellsWithTheirTexts) {
    ASSERT_TRUE(Drop(form().Image2, 100, 50));
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(form().StringGrid1);
    ASSERT_NE(sheet, nullptr);
    QAccessibleTableInterface* table = sheet->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 9);
    EXPECT_EQ(table->rowCount(), 2);
    const auto cell = [&](int row, int col) {
        QAccessibleInterface* c = table->cellAt(row, col);
        return c ? c->text(QAccessible::Name) : QStringLiteral("<no cell>");
    };
    EXPECT_EQ(cell(0, 1), QStringLiteral("　位置x"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("　粒子1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("100"));
    EXPECT_EQ(cell(1, 7), QStringLiteral("-1.60217733E-19"));
}

}  // namespace
