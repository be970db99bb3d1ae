// Placing particles by dropping the two icons on the field, and clearing them.
#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cmath>

#include "look.h"
#include "numbertext.h"
#include "pictures.h"
#include "ui_fixture.h"

namespace {

// The count captions are this prefix followed by the number, with the warning text appended once
// the table is full.
const QString Prefix = QString::fromStdString(TForm1::CountPrefix());
const QString Full = QString::fromUtf8(texts::FullWarning);

using PlacementTest = FormTest;

TEST_F(PlacementTest, EachDropFillsTheNextSlotUpToEight) {
    struct Step {
        TImage* source;
        QString caption;
        int rows;
    };
    TImage* p = form().Image1;
    TImage* e = form().Image2;
    // The row count is the header plus one row per particle, so drop n expects n + 1 rows. The
    // first drop leaves it at 2, as the sheet never has fewer. Only the eighth caption carries the
    // warning.
    const Step steps[] = {
        {p, Prefix + "1", 2}, {e, Prefix + "2", 3}, {p, Prefix + "3", 4}, {e, Prefix + "4", 5},
        {p, Prefix + "5", 6}, {p, Prefix + "6", 7}, {e, Prefix + "7", 8}, {e, Prefix + "8" + Full, 9},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "drop " << n + 1);
        // The positions run from 20, 10 to 510, 220. They stay below the clamping limits of 615
        // and 263, and the steps are wider than an icon, so no icon covers an earlier one.
        const int x = 20 + 70 * n, y = 10 + 30 * n;
        ASSERT_TRUE(Drop(s.source, x, y));
        // The position uses the count before the drop; everything checked from here on uses the
        // count after it. Sheet row n therefore belongs to slot n - 1.
        ++n;
        EXPECT_EQ(ParticleCount, n);
        EXPECT_EQ(form().Caption(), s.caption);
        EXPECT_EQ(form().StringGrid1->RowCount(), s.rows);
        // The control's own count and the Qt model behind it must agree, or the view would show a
        // different number of rows than the program believes it has.
        EXPECT_EQ(form().StringGrid1->model()->rowCount(), s.rows);
        EXPECT_EQ(form().StringGrid1->Cell(0, n), SheetRowLabel(n));
        EXPECT_EQ(IconMismatches(form().Image3->Picture(), {x, y}, s.source->Picture()), 0);
    }

    // Nine rows of 50-pixel columns fit without scroll bars.
    EXPECT_FALSE(form().StringGrid1->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form().StringGrid1->verticalScrollBar()->isVisible());

    // The ninth drop is still accepted by the field but changes nothing.
    const QImage before = form().Image3->Picture();
    const QStringList lastRow = RowTexts(*form().StringGrid1, 8);
    // DropData is used here because it reports the drag's entry and the drop separately. The full
    // table does not refuse the drag; the drop is taken and then has no effect.
    const DropResult ninth = DropData(form().Image2->DragData(), {500, 200});
    EXPECT_TRUE(ninth.enterAccepted);
    EXPECT_TRUE(ninth.dropAccepted);
    EXPECT_EQ(ParticleCount, 8);
    EXPECT_EQ(form().Caption(), Prefix + "8" + Full);
    EXPECT_EQ(form().StringGrid1->RowCount(), 9);
    // QImage shares its data only until one side is written to, so drawing on the field would not
    // alter the earlier copy and would show up here as a difference.
    EXPECT_EQ(form().Image3->Picture(), before);
    EXPECT_EQ(RowTexts(*form().StringGrid1, 8), lastRow);
    // With 9 rows the last index is 8. Row 9 must still read as nine empty texts, which shows that
    // nothing was written past the end.
    EXPECT_EQ(RowTexts(*form().StringGrid1, 9), QStringList(9, QString()));
}

// Column 0 is the label, 1 and 2 the position, 7 the charge and 8 the mass. Two different icons
// are dropped to show that only the sign of the charge depends on the icon, while the mass is the
// same.
TEST_F(PlacementTest, RowOfANewParticleShowsItsRecord) {
    ASSERT_TRUE(Drop(form().Image1, 100, 50));
    ASSERT_TRUE(Drop(form().Image2, 300, 70));
    EXPECT_EQ(RowTexts(*form().StringGrid1, 1),
              (QStringList{SheetRowLabel(1), "100", "50", "0", "0", "0", "0", "1.60217733E-19", "9.1093897E-31"}));
    EXPECT_EQ(RowTexts(*form().StringGrid1, 2),
              (QStringList{SheetRowLabel(2), "300", "70", "0", "0", "0", "0", "-1.60217733E-19", "9.1093897E-31"}));
    // The charges are compared without a tolerance: they must be the constant itself or its
    // negation, and negating loses no digits.
    EXPECT_EQ(Particles[0].Charge, ElementaryCharge);
    EXPECT_EQ(Particles[1].Charge, -ElementaryCharge);
    EXPECT_EQ(Particles[1].Mass, ElectronMass);
}

TEST_F(PlacementTest, DropPointIsClampedIntoTheField) {
    struct Case {
        QPoint drop;
        QPoint position;
    };
    // Each axis is limited on its own, to 631 - 16 = 615 across and 279 - 16 = 263 down, so that
    // the whole icon stays visible. A drop at 630, 278 moves to 615, 263, while 614, 262 and the
    // limits themselves stay as they are.
    const Case cases[] = {{{630, 278}, {615, 263}}, {{614, 262}, {614, 262}}, {{0, 0}, {0, 0}},
                          {{615, 10}, {615, 10}},   {{10, 263}, {10, 263}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drop at " << c.drop.x() << ", " << c.drop.y());
        // Clearing sends every drop to slot 0 and row 1; otherwise the checks would keep reading
        // the particle of the first case.
        form().Form->ClearClick(form().Clear);
        ASSERT_TRUE(Drop(form().Image2, c.drop.x(), c.drop.y()));
        EXPECT_EQ(Particles[0].X, c.position.x());
        EXPECT_EQ(Particles[0].Y, c.position.y());
        EXPECT_EQ(form().StringGrid1->Cell(1, 1), QString::number(c.position.x()));
        EXPECT_EQ(form().StringGrid1->Cell(2, 1), QString::number(c.position.y()));
        EXPECT_EQ(IconMismatches(form().Image3->Picture(), c.position, form().Image2->Picture()), 0);
    }
}

TEST_F(PlacementTest, OnlyTheProgramsOwnIconsAreAccepted) {
    const auto text = [] {
        auto* data = new QMimeData;
        // The text equals an icon's name on purpose: the name alone, without the program's own
        // data type, must not be enough.
        data->setText("Image1");
        return data;
    };
    const auto urls = [] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile("/tmp/particle.png")});
        return data;
    };
    // The program's own type, but from another running copy of it.
    const auto otherProcess = [] {
        auto* data = new QMimeData;
        // The data is the sender's process number, a space and the icon's name. Adding 1 makes the
        // number differ from this process for certain, while type and form stay right, so the
        // number alone must cause the refusal.
        data->setData(TImage::DragMimeType, QByteArray::number(QCoreApplication::applicationPid() + 1) + " Image1");
        return data;
    };
    // Each lambda has a type of its own; wrapping them in std::function gives the list one element
    // type.
    for (const auto& make : {std::function<QMimeData*()>(text), std::function<QMimeData*()>(urls),
                             std::function<QMimeData*()>(otherProcess)}) {
        const DropResult result = DropData(make(), {100, 100});
        EXPECT_FALSE(result.enterAccepted);
        EXPECT_FALSE(result.dropAccepted);
    }
    EXPECT_EQ(ParticleCount, 0);
    // The caption must still be the one from the start. After a clear it would be the bare count
    // prefix, so this also shows that no handler touched it.
    EXPECT_EQ(form().Caption(), WindowCaption());
    EXPECT_FALSE(form().Image3->HasPicture());
    EXPECT_EQ(RowTexts(*form().StringGrid1, 1), QStringList(9, QString()));
}

// A drag released over the window reaches the field the way the platform
// delivers it: to the window, which passes it to the control under the
// pointer that takes drops.
TEST_F(PlacementTest, DropOnTheWindowOverTheFieldPlacesAParticle) {
    QWindow* window = form().windowHandle();
    // A widget has a window handle only once its native window exists, so the form must have been
    // shown before this.
    ASSERT_NE(window, nullptr);
    // The drag events keep only a pointer to the data, so it has to outlive all three of them.
    std::unique_ptr<QMimeData> data(form().Image2->DragData());
    // The window gets positions in its own coordinates. The x of 200 checked in the sheet at the
    // end shows that they were translated back to the field.
    const QPoint at = form().Image3->mapTo(&form(), QPoint(200, 120));
    // The order is that of a real drag. The window picks the control under the pointer when the
    // drag enters and hands the later events to it, so a drop without the enter would reach no
    // control.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(ParticleCount, 1);
    EXPECT_EQ(form().Caption(), Prefix + "1");
    EXPECT_EQ(form().StringGrid1->Cell(1, 1), "200");
}

using ClearTest = FormTest;

// With the keyboard alone: Tab reaches the icons, Enter picks one up and the
// field shows the marker, the arrows move it, Enter drops it there.
TEST_F(PlacementTest, TheKeyboardAlonePlacesAParticle) {
    // Keyboard focus is given only inside an active window, so the Tab steps have to wait for the
    // activation.
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    // Starts one stop before the icons; two Tabs must then lead through Image1 to Image2, which
    // fixes the tab order as well.
    form().ArrowREqualZero->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form().ArrowREqualZero, Qt::Key_Tab);
    QTest::keyClick(form().Image1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form().Image2);
    EXPECT_NE(form().Image2->grab().toImage(), form().Image2->Picture().convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << "the focused icon shows a focus frame";

    const QImage before = form().Image3->grab().toImage();
    // The first Enter only shows the marker: the count stays 0 until the second Enter.
    QTest::keyClick(form().Image2, Qt::Key_Return);
    EXPECT_EQ(ParticleCount, 0);
    EXPECT_TRUE(form().Image3->DropMarker().Visible);
    QTest::keyClick(form().Image2, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(form().Image2, Qt::Key_Down);
    // The result fits a start in the middle of the field, (631 - 16) / 2 = 307 and (279 - 16) / 2
    // = 131, with ten pixels for Shift+Right and one for Down.
    EXPECT_EQ(form().Image3->DropMarker(), (TDropMarker{true, 317, 132, TIcon::Electron}));
    ASSERT_TRUE(WaitUntil([&] { return form().Image3->grab().toImage() != before; })) << "the marker is drawn";
    EXPECT_EQ(form().windowTitle(), WindowCaption()) << "Enter picked the particle up; it did not press the button";
    EXPECT_FALSE(form().Timer1->Enabled());

    QTest::keyClick(form().Image2, Qt::Key_Return);
    ASSERT_EQ(ParticleCount, 1);
    // Takes two texts from column 1 on, the x and y of the new particle.
    EXPECT_EQ(RowTexts(*form().StringGrid1, 1).mid(1, 2), (QStringList{"317", "132"}));
    EXPECT_EQ(form().windowTitle(), Prefix + "1");
    EXPECT_FALSE(form().Image3->DropMarker().Visible);
    EXPECT_EQ(IconMismatches(form().Image3->Picture(), {317, 132}, form().Image2->Picture()), 0);

    // Escape puts the next one back; so does leaving the icon.
    QTest::keyClick(form().Image2, Qt::Key_Space);
    EXPECT_TRUE(form().Image3->DropMarker().Visible);
    QTest::keyClick(form().Image2, Qt::Key_Escape);
    EXPECT_FALSE(form().Image3->DropMarker().Visible);
    // The previous marker was cancelled, so Enter picks up afresh here instead of dropping. The
    // count checked at the end shows that neither cancelled marker left a particle.
    QTest::keyClick(form().Image2, Qt::Key_Return);
    form().Edit1->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(form().Image3->DropMarker().Visible);
    EXPECT_EQ(ParticleCount, 1);
}

// The drop marker as the window's look has it (look.h): the particle at the
// marker's opacity over what lies under it, in a frame of the marker's colour
// a pixel outside it, dotted.
TEST_F(PlacementTest, TheDropMarkerShowsTheParticleFaintInADottedFrame) {
    // The field without the marker serves twice: to notice when the marker has appeared, and as
    // the background in the blend computed below.
    const QImage before = form().Image3->grab().toImage();
    form().Image2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form().Image2, Qt::Key_Return);
    const TDropMarker marker = form().Image3->DropMarker();
    ASSERT_TRUE(marker.Visible);
    QImage shown;
    ASSERT_TRUE(WaitUntil([&] {
        // The grab is kept outside the lambda, so the image examined below is the very one that
        // ended the wait.
        shown = form().Image3->grab().toImage();
        return shown != before;
    })) << "the marker is drawn";

    // The particle as the field draws it, faint.
    const QImage icon = PictureImage(IconPicture(marker.Icon)).convertToFormat(QImage::Format_RGB32);
    // Expected value of one colour channel, a linear mix of particle and background. If both are
    // equal the mix is that same value, whatever the opacity.
    const auto faint = [](int particle, int under) {
        return DropMarkerOpacity * particle + (1 - DropMarkerOpacity) * under;
    };
    int differ = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor particle = icon.pixelColor(x, y);
            const QColor under = before.pixelColor(marker.X + x, marker.Y + y);
            const QColor got = shown.pixelColor(marker.X + x, marker.Y + y);
            // The mix is a fraction while pixels are whole numbers, and blending may round on the
            // way, hence a tolerance of 1.5 per channel.
            const bool near = std::abs(got.red() - faint(particle.red(), under.red())) <= 1.5 &&
                              std::abs(got.green() - faint(particle.green(), under.green())) <= 1.5 &&
                              std::abs(got.blue() - faint(particle.blue(), under.blue())) <= 1.5;
            if (!near) ++differ;
            // Where the particle has the background's colour, faint and full strength look the
            // same, so such pixels cannot tell anything.
            if (particle != under) {
                EXPECT_NE(got, particle) << "not at full strength at " << x << "," << y;
            }
        }
    EXPECT_EQ(differ, 0) << "pixels not the particle at the marker's opacity over the field";

    // The frame's top edge: the marker's colour with gaps between.
    int inColour = 0, gaps = 0;
    // The edge runs one pixel beyond the icon on both sides, 18 pixels for a 16-pixel icon, in the
    // row above it. Each pixel raises one of the two counters: exact marker colour or gap.
    for (int x = marker.X - 1; x <= marker.X + icon.width(); ++x)
        ++(shown.pixel(x, marker.Y - 1) == DropMarkerColor ? inColour : gaps);
    // Asking for 5 of each among 18 pixels leaves room for where the dots begin and how long they
    // are, yet a solid line or a missing one fails.
    EXPECT_GE(inColour, 5);
    EXPECT_GE(gaps, 5) << "dotted";
}

// The button is a toggle for assistive technology: pressed while the run goes on.
TEST_F(PlacementTest, TheButtonsAccessibleStateSaysWhetherTheRunGoesOn) {
    // Asks for the state anew at each call, so it is the current one and not a copy from before
    // the click.
    const auto checked = [&] { return QAccessible::queryAccessibleInterface(form().BitBtn1)->state().checked; };
    const QImage idle = form().BitBtn1->grab().toImage();
    form().BitBtn1->click();
    EXPECT_TRUE(form().Timer1->Enabled());
    EXPECT_TRUE(checked());
    // Starting and stopping are mixed between button and menu, because the state must follow the
    // run and not the control that was used.
    form().Stop->trigger();
    EXPECT_FALSE(checked());
    form().Start->trigger();
    EXPECT_TRUE(checked()) << "the menu starts the run as the button does";
    form().BitBtn1->click();
    EXPECT_FALSE(checked());
    EXPECT_EQ(form().BitBtn1->grab().toImage(), idle) << "it looks the same as before";
}

TEST_F(ClearTest, ClearingEmptiesTableSheetCaptionAndField) {
    // One positron and two electrons fill slots 0 to 2 and rows 1 to 3; the checks after the reset
    // rely on slot 1 having held an electron.
    ASSERT_TRUE(Drop(form().Image1, 10, 10));
    ASSERT_TRUE(Drop(form().Image2, 60, 10));
    ASSERT_TRUE(Drop(form().Image2, 110, 10));
    Particles[1].Vx = 5;  // the reset must reach every slot
    form().drawLocus->setChecked(true);  // cleared all the same
    form().Clear->trigger();

    EXPECT_EQ(ParticleCount, 0);
    // After a clear the caption is the prefix without a number, not a count of 0 and not the
    // caption from the start.
    EXPECT_EQ(form().Caption(), Prefix);
    EXPECT_FALSE(form().Image3->HasPicture());
    // The sheet shrinks to the header and one empty row, the same size it has with a single
    // particle.
    EXPECT_EQ(form().StringGrid1->RowCount(), 2);
    // Rows 2 and 3 now lie beyond the row count but must be empty too, or their old texts could
    // show again when the sheet grows.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(RowTexts(*form().StringGrid1, r), QStringList(9, QString())) << r;
    // The header row must survive the clear. Its texts start at column 1, since column 0 belongs
    // to the row labels, so HeaderTexts[0] is found at index 1.
    EXPECT_EQ(RowTexts(*form().StringGrid1, 0)[1], QString::fromUtf8(texts::HeaderTexts[0]));
    // Goes through the whole table, used slots or not: the electrons' slots must be back at the
    // positive charge as well.
    for (const TParticle& p : Particles) {
        EXPECT_EQ(p.X, 0);
        EXPECT_EQ(p.Vx, 0);
        EXPECT_EQ(p.Charge, ElementaryCharge);
    }

    // The next drop starts again at slot 0; a positron into the slot of an
    // electron gets the positive charge from the reset.
    ASSERT_TRUE(Drop(form().Image1, 40, 40));
    // This one goes into slot 1, the former electron, and is read from row 2 below. A negative
    // charge left over there would show as a minus sign.
    ASSERT_TRUE(Drop(form().Image1, 80, 40));
    EXPECT_EQ(form().Caption(), Prefix + "2");
    EXPECT_EQ(form().StringGrid1->Cell(0, 1), SheetRowLabel(1));
    EXPECT_EQ(form().StringGrid1->Cell(7, 2), "1.60217733E-19");
    EXPECT_EQ(RowTexts(*form().StringGrid1, 3), QStringList(9, QString()));
}

TEST_F(ClearTest, ClearingAFullTableRemovesTheWarning) {
    // Even numbers drop a positron, odd ones an electron. The last x is 70 * 7 = 490, so none of
    // the eight is clamped.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Drop(i % 2 ? form().Image2 : form().Image1, 70 * i, 20));
    ASSERT_EQ(form().Caption(), Prefix + "8" + Full);
    form().Clear->trigger();
    EXPECT_EQ(form().Caption(), Prefix);
    EXPECT_EQ(form().StringGrid1->RowCount(), 2);
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(RowTexts(*form().StringGrid1, r), QStringList(9, QString())) << r;
    ASSERT_TRUE(Drop(form().Image2, 5, 5));
    EXPECT_EQ(form().Caption(), Prefix + "1");
    // The first particle fills the empty row that the clear left, so the number of rows does not
    // change.
    EXPECT_EQ(form().StringGrid1->RowCount(), 2);
}

}  // namespace
