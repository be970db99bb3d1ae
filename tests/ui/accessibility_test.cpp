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
    // Every control but the labels (which name the input fields): what a
    // screen reader says, the layout's accessible name, and the control's hint.
    const TLayout& layout = Unit1Layout();
    for (const TControlLayout& c : layout.Controls) {
        if (c.Kind == TControlKind::Label) continue;
        SCOPED_TRACE(c.Name);
        auto* w = form().Named<QWidget>(c.Name.c_str());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Read(w, QAccessible::Name), Utf8(layout.AccessibleName(c.Name)));
        ASSERT_FALSE(c.Hint.empty());
        EXPECT_EQ(Read(w, QAccessible::Description), Utf8(c.Hint));
    }
    // No visible control is left without a name, the labels included.
    for (QWidget* w : form().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isVisible()) {
            EXPECT_FALSE(Read(w, QAccessible::Name).isEmpty()) << w->objectName().toStdString();
        }
    }
}

TEST_F(AccessibilityTest, TheWindowIsNamedByItsCaption) {
    EXPECT_EQ(Read(&form(), QAccessible::Name), WindowCaption());
    ASSERT_TRUE(Drop(form().Image1, 100, 50));
    EXPECT_EQ(Read(&form(), QAccessible::Name), CountCaption(1));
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
    for (int i = 0; i < 9; ++i) DropData((i % 2 ? form().Image2 : form().Image1)->DragData(), {20 + 60 * i, 20});
    form().Clear->trigger();
    bridge->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    announced = nullptr;
    const std::vector<QString> expected = {
        CountCaption(1), CountCaption(2), CountCaption(3), CountCaption(4), CountCaption(5), CountCaption(6),
        CountCaption(7),
        FullCaption(),     // the ninth changes nothing
        CountCaption(""),  // cleared
    };
    EXPECT_EQ(names, expected);
}

TEST_F(AccessibilityTest, TheSheetExposesItsCellsWithTheirTexts) {
    ASSERT_TRUE(Drop(form().Image2, 100, 50));
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(form().StringGrid1);
    ASSERT_NE(sheet, nullptr);
    QAccessibleTableInterface* table = sheet->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), Unit1Layout().Control("StringGrid1").ColCount);
    EXPECT_EQ(table->rowCount(), 2);
    const auto cell = [&](int row, int col) {
        QAccessibleInterface* c = table->cellAt(row, col);
        return c ? c->text(QAccessible::Name) : QStringLiteral("<no cell>");
    };
    EXPECT_EQ(cell(0, 1), QString::fromUtf8(texts::HeaderTexts[0]));
    EXPECT_EQ(cell(1, 0), SheetRowLabel(1));
    EXPECT_EQ(cell(1, 1), QStringLiteral("100"));
    EXPECT_EQ(cell(1, 7), QStringLiteral("-1.60217733E-19"));
}

}  // namespace
