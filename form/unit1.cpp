/*
 * Runs the main window: particles are dropped on the field, a timer steps them, and a scene or
 * pasted cells can replace what is there. Front-end events enter through the noexcept On… methods,
 * which run the throwing handlers inside Guarded. The particles live outside the class in
 * Particles and ParticleCount; the drop, clear and open handlers change these together with the
 * sheet rows, the field and the caption, which must agree. Whether a run is on is read from
 * Timer1.Enabled(), and BitBtn1Click locks the inputs and the sheet to match. A mouse drop and a
 * keyboard drop end in the same two handlers.
 */
#include "unit1.h"

#include <algorithm>

#include <iterator>
#include <type_traits>

#include "numbertext.h"
#include "particleview.h"
#include "simulation.h"
#include "tapplication.h"
#include "texts.h"

TForm1* Form1 = nullptr;

// The constructor indexes HeaderTexts with col - colX for the columns from colX up to
// SheetColCount, so a shorter table would be read past its end and a longer one would lose its
// last texts.
static_assert(std::size(texts::HeaderTexts) == SheetColCount - colX, "a header for every value column");

namespace {

// Keeps a control the factory made when the table names it, with the
// interface the table gives it.
template <class T>
void Take(TForm1Controls& controls, const std::string& name, T& control) {
// Expands to one test per line of the control table. The type test has to be `if constexpr`: in
// the instantiation for one control type, the assignments to pointers of the other types would not
// compile. A name that matches nothing falls through and the control is simply not kept, as with a
// menu separator.
#define TORVIK_TAKE(Type, Name)                                  \
    if constexpr (std::is_same_v<T, Type>) {                     \
        if (name == #Name) {                                     \
            controls.Name = &control;                            \
            return;                                              \
        }                                                        \
    }
    TFORM1_CONTROLS(TORVIK_TAKE)
#undef TORVIK_TAKE
}

// Checks the pointer before a reference member is bound to it, and puts the control's name in the
// message so that a mismatch with the layout can be found.
template <class T>
T& Made(T* control, const char* name) {
    if (!control) throw Exception(texts::MissingControl + std::string(name));
    return *control;
}

// The count of `count` particles placed as the caption shows it, with the
// warning once the table is full.
std::string CountText(int count) {
    std::string text = std::to_string(count);
    if (count >= MaxParticles) text += texts::FullWarning;
    return text;
}

}  // namespace

TForm1Controls MakeControls(TControlFactory& factory) {
    const TLayout& layout = Unit1Layout();
    TForm1Controls controls;
    for (const TControlLayout& c : layout.Controls) {
        switch (c.Kind) {
        case TControlKind::Image: Take(controls, c.Name, factory.MakeImage(c)); break;
        case TControlKind::Label: factory.MakeLabel(c); break;
        case TControlKind::StringGrid: Take(controls, c.Name, factory.MakeStringGrid(c)); break;
        case TControlKind::BitBtn: Take(controls, c.Name, factory.MakeBitBtn(c)); break;
        case TControlKind::Edit: Take(controls, c.Name, factory.MakeEdit(c)); break;
        case TControlKind::CheckBox: Take(controls, c.Name, factory.MakeCheckBox(c)); break;
        }
    }
    for (const TMenuItemLayout& item : layout.PopupControll) Take(controls, item.Name, factory.MakeMenuItem(item));
    return controls;
}

TForm1::TForm1(TWindowControl& window, TTickScheduler& ticks, TControlFactory& factory)
    : TForm1(window, ticks, MakeControls(factory)) {}

// A missing control throws from the initialiser list, before the timer is set up or Form1 is
// assigned, so a failed construction leaves Form1 as it was.
TForm1::TForm1(TWindowControl& window, TTickScheduler& ticks, const TForm1Controls& c)
    : Window(window),
#define TORVIK_CONTROL_INIT(Type, Name) Name(Made(c.Name, #Name)),
      TFORM1_CONTROLS(TORVIK_CONTROL_INIT)
#undef TORVIK_CONTROL_INIT
      Timer1(ticks) {
    // The callback is in place before the timer may be enabled on the next line. It holds `this`,
    // which is why the destructor stops the timer.
    Timer1.OnTimer = [this] { OnTimer1Tick(); };
    Timer1.SetEnabled(Unit1Layout().Timer1Enabled);
    for (int col = colX; col < SheetColCount; ++col)
        StringGrid1.SetCells(col, 0, texts::HeaderTexts[col - colX]);
    Form1 = this;
}

TForm1::~TForm1() {
    Timer1.SetEnabled(false);
    // A form built later may have taken Form1 over; its pointer must survive the end of this one.
    if (Form1 == this) Form1 = nullptr;
}

std::string TForm1::CountPrefix() { return Unit1Layout().Caption + texts::CaptionSeparator + texts::CountLabel; }

std::string TForm1::CaptionAnnouncement(int count) { return texts::CountLabel + CountText(count); }

void TForm1::ShowCount(int count) {
    Window.SetCaption(CountPrefix() + CountText(count), CaptionAnnouncement(count));
}

// Replaces each "." in the text, so it suits plain numbers: with a comma in use, "0.5" becomes
// "0,5".
std::string TForm1::DefaultText(const TControlLayout& control) {
    std::string text;
    for (char c : control.Text) {
        if (c == '.')
            text += DecimalSeparator();
        else
            text += c;
    }
    return text;
}

// One toggle for start and stop, decided by the timer alone; the sender is not looked at.
void TForm1::BitBtn1Click(const TControl*) {
    if (!Timer1.Enabled()) {
        // The timer starts before dt is read. If TextToNumber throws, the run goes on at the
        // interval the timer already had, with the fields still unlocked, and the next click takes
        // the stop branch.
        Timer1.SetEnabled(true);
        const Extended dt = TextToNumber(Edit2.Text());
        Timer1.SetInterval(IntervalFromDt(dt));
        Edit1.SetEnabled(false);
        Edit2.SetEnabled(false);
        StringGrid1.SetEnabled(false);
        Start.SetEnabled(false);
        Stop.SetEnabled(true);
    } else {
        Timer1.SetEnabled(false);
        Edit1.SetEnabled(true);
        Edit2.SetEnabled(true);
        StringGrid1.SetEnabled(true);
        Start.SetEnabled(true);
        Stop.SetEnabled(false);
    }
}

// Sets Accept but never clears it, so for any other source the caller's preset stands.
void TForm1::Image3DragOver(const TControl*, const TControl* Source, int, int, TDragState, bool& Accept) {
    if (Source == &Image1 || Source == &Image2) Accept = true;
}

void TForm1::Image3DragDrop(const TControl*, const TControl* Source, int X, int Y) {
    const Extended x = X;
    const Extended y = Y;
    // With the table full, a drop is ignored without a report; the caption already carries the
    // warning.
    if (ParticleCount >= MaxParticles) return;
    const int i = ParticleCount;
    TParticle& particle = Particles[i];
    // Only the electron icon sets a charge. A positron takes the charge that the unused record
    // already holds.
    if (Source == &Image2) particle.SetCharge(-ElementaryCharge);
    particle.SetPos(x, y);
    Draw(particle, Image3);
    ShowRow(particle, i, StringGrid1);
    ShowCount(i + 1);
    // Header row plus i + 1 particles: the third particle has i = 2, so the caption shows 3 and
    // the sheet has 4 rows.
    StringGrid1.SetRowCount(i + 2);
    // Raised last, so if drawing or filling the row throws, the particle is not counted and the
    // next drop uses the same slot.
    ParticleCount = i + 1;
}

// The texts and check boxes are read afresh at each tick. BitBtn1Click leaves the check boxes
// enabled, so switching one during a run takes effect at the next step.
void TForm1::Timer1Timer(const TControl*) {
    const std::string k0 = Edit1.Text();
    const std::string dt = Edit2.Text();
    SimulationStep({k0, dt, drawLocus.Checked(), ArrowREqualZero.Checked()}, StringGrid1, Image3);
}

// Does not touch the timer; OpenScene therefore stops a run itself before calling this.
void TForm1::ClearClick(const TControl*) {
    for (TParticle& particle : Particles) particle.Init();
    // Needs the old ParticleCount to know which rows to blank, so the count is reset only
    // afterwards.
    for (int r = 1; r <= ParticleCount; ++r)
        for (int c = colLabel; c < SheetColCount; ++c) StringGrid1.SetCells(c, r, std::string());
    ParticleCount = 0;
    Window.SetCaption(CountPrefix(), CaptionAnnouncement(0));  // no count shows
    Image3.Clear();
    // Gives 2: the header and one blank row, which the first particle then fills.
    StringGrid1.SetRowCount(ParticleCount + 2);
}

TScene TForm1::CurrentScene() const {
    return CaptureScene(Edit1.Text(), Edit2.Text(), drawLocus.Checked(), ArrowREqualZero.Checked(), StringGrid1);
}

void TForm1::OpenScene(const TScene& scene) {
    // Must come first: everything below changes the window, and a throw here leaves the present
    // scene intact.
    CheckScene(scene);
    if (Timer1.Enabled()) {
        BitBtn1Click(&BitBtn1);
        // BitBtn1Click is called directly, without OnBitBtn1Click, so the button's look has to be
        // updated here.
        BitBtn1.ShowRunning(Timer1.Enabled());
    }
    ClearClick(nullptr);
    Edit1.SetText(scene.k0Text);
    Edit2.SetText(scene.dtText);
    drawLocus.SetChecked(scene.trails);
    ArrowREqualZero.SetChecked(scene.allowZero);
    const int count = static_cast<int>(scene.particles.size());
    for (int i = 0; i < count; ++i) {
        const TSceneParticle& placed = scene.particles[i];
        Particles[i] = placed.record;
        Draw(Particles[i], Image3);
        // The cells take the scene's own texts, not texts made from the record as ShowRow would.
        // The row is indexed by sheet column, so it must reach SheetColCount.
        for (int col = colLabel; col < SheetColCount; ++col) StringGrid1.SetCells(col, ParticleRow(i), placed.row[col]);
    }
    ParticleCount = count;
    // For an empty scene the caption stays as ClearClick left it, without a count.
    if (count > 0) ShowCount(count);
    StringGrid1.SetRowCount(SceneRowCount(scene));
}

bool TForm1::OnSaveScene(std::string& text) noexcept {
    bool written = false;
    Guarded([&] {
        text = WriteScene(CurrentScene());
        // Reached only when WriteScene has returned, so a throw leaves the result false and `text`
        // unassigned.
        written = true;
    });
    return written;
}

void TForm1::OnOpenScene(std::string_view text) noexcept {
    // The text is read completely before OpenScene starts, so an unreadable one leaves the window
    // unchanged.
    Guarded([&] { OpenScene(ReadScene(text)); });
}

TCellBlock TForm1::CopyCells(int col0, int row0, int col1, int row1) const {
    const int lastCol = SheetColCount - 1, lastRow = StringGrid1.RowCount() - 1;
    // std::clamp requires its lower bound not to exceed the upper one, hence the max for a sheet
    // without rows. With 4 rows, corners at rows 9 and 1 become rows 1 to 3.
    const auto within = [](int v, int last) { return std::clamp(v, 0, std::max(0, last)); };
    const int left = within(std::min(col0, col1), lastCol), right = within(std::max(col0, col1), lastCol);
    const int top = within(std::min(row0, row1), lastRow), bottom = within(std::max(row0, row1), lastRow);
    TCellBlock block;
    for (int row = top; row <= bottom; ++row) {
        block.emplace_back();
        for (int col = left; col <= right; ++col) block.back().push_back(StringGrid1.Cells(col, row));
    }
    return block;
}

void TForm1::PasteCells(int col, int row, std::string_view text) {
    if (!StringGrid1.Enabled()) return;
    const TCellBlock block = ReadBlockText(text);
    // ParticleRow(ParticleCount) is the row just past the last particle. Taking the smaller value
    // keeps the blank row of an empty sheet out of reach.
    const int rowCount = std::min(StringGrid1.RowCount(), ParticleRow(ParticleCount));
    // The whole block is checked before the first cell is written, so a refused paste changes
    // nothing. The scan goes row by row, and the report counts rows and columns from 1.
    for (std::size_t r = 0; r < block.size(); ++r)
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            const int targetCol = col + static_cast<int>(c), targetRow = row + static_cast<int>(r);
            if (!SheetCellEditable(targetCol, targetRow, rowCount, true))
                throw Exception(texts::Fill(texts::PasteRefused,
                                            {std::to_string(targetRow + 1), std::to_string(targetCol + 1)}));
        }
    for (std::size_t r = 0; r < block.size(); ++r)
        for (std::size_t c = 0; c < block[r].size(); ++c)
            StringGrid1.SetCells(col + static_cast<int>(c), row + static_cast<int>(r), block[r][c]);
}

void TForm1::OnPasteCells(int col, int row, std::string_view text) noexcept {
    Guarded([&] { PasteCells(col, row, text); });
}

bool TForm1::SheetKeysFromWindow() const noexcept { return !StringGrid1.Enabled(); }

void TForm1::CalcForce(const Extended& k0, const Extended& qi, const Extended& qj, const Extended& dx,
                       const Extended& dy, Extended& Fx, Extended& Fy) {
    ::CalcForce(k0, qi, qj, dx, dy, Fx, Fy);
}

void TForm1::OnBitBtn1Click(const TControl* sender) noexcept {
    Guarded([&] { BitBtn1Click(sender); });
    // Also after a half-started run: the timer is what runs.
    BitBtn1.ShowRunning(Timer1.Enabled());
}

void TForm1::OnClearClick(const TControl* sender) noexcept {
    Guarded([&] { ClearClick(sender); });
}

bool TForm1::OnImage3DragOver(const TControl* source, int x, int y, TDragState state) noexcept {
    bool accept = true;  // preset, as for every control with a drag-over handler
    Guarded([&] { Image3DragOver(&Image3, source, x, y, state, accept); });
    return accept;
}

void TForm1::OnImage3DragDrop(const TControl* source, int x, int y) noexcept {
    Guarded([&] { Image3DragDrop(&Image3, source, x, y); });
}

void TForm1::OnClick(const TControl* sender) noexcept {
    // The menu's Start and Stop share the button's toggle; BitBtn1Click enables one of them as it
    // disables the other.
    if (sender == &BitBtn1 || sender == &Start || sender == &Stop)
        OnBitBtn1Click(sender);
    else if (sender == &Clear)
        OnClearClick(sender);
}

bool TForm1::AcceptsDrops(const TControl* target) const noexcept { return target == &Image3; }

bool TForm1::OnDragOver(const TControl* target, const TControl* source, int x, int y, TDragState state) noexcept {
    return AcceptsDrops(target) && OnImage3DragOver(source, x, y, state);
}

void TForm1::OnDragDrop(const TControl* target, const TControl* source, int x, int y) noexcept {
    if (AcceptsDrops(target)) OnImage3DragDrop(source, x, y);
}

void TForm1::OnTimer1Tick() noexcept {
    if (Application.TicksHeld()) return;
    Guarded([&] { Timer1Timer(&Timer1); });
}

bool TForm1::EnterPressesButton(bool inSheet) const noexcept {
    return !inSheet || (Application.JustReported() && Timer1.Enabled());
}

std::vector<std::string> TForm1::TabOrder() {
    const TLayout& layout = Unit1Layout();
    std::vector<std::string> order = layout.TabOrder;
    for (const TControlLayout& c : layout.Controls)
        if (c.DragAutomatic) order.push_back(c.Name);
    return order;
}

void TForm1::ShowMarker(bool visible) {
    marker_.Visible = visible;
    Image3.ShowDropMarker(marker_);
}

bool TForm1::OnIconKey(const TControl* icon, TPlacementKey key, bool shift) noexcept {
    if (icon != &Image1 && icon != &Image2) return false;
    // True with nothing carried and also when the other icon's particle is, so a pick-up here
    // replaces that one and sets the marker back to its starting place.
    if (carried_ != icon) {
        if (key != TPlacementKey::Enter && key != TPlacementKey::Space) return false;
        carried_ = icon;
        // Centred on the field the first time: the icon's middle at the field's.
        marker_.X = keyboardDropped_ ? lastDropX_ : Pixel(FieldMaxX) / 2;
        marker_.Y = keyboardDropped_ ? lastDropY_ : Pixel(FieldMaxY) / 2;
        marker_.Icon = icon == &Image1 ? TIcon::Positron : TIcon::Electron;
        ShowMarker(true);
        return true;
    }
    const int step = shift ? MarkerShiftStep : MarkerStep;
    switch (key) {
    // Movement stops at the edge: from X = 4, Left with Shift gives max(0, 4 - 10) = 0.
    case TPlacementKey::Left: marker_.X = std::max(0, marker_.X - step); break;
    case TPlacementKey::Right: marker_.X = std::min(Pixel(FieldMaxX), marker_.X + step); break;
    case TPlacementKey::Up: marker_.Y = std::max(0, marker_.Y - step); break;
    case TPlacementKey::Down: marker_.Y = std::min(Pixel(FieldMaxY), marker_.Y + step); break;
    // Already carrying: the key counts as used but moves nothing.
    case TPlacementKey::Space: break;
    case TPlacementKey::Escape:
        carried_ = nullptr;
        ShowMarker(false);
        return true;
    case TPlacementKey::Enter: {
        carried_ = nullptr;
        ShowMarker(false);
        // The place is remembered even if the drop then adds nothing because the table is full.
        keyboardDropped_ = true;
        lastDropX_ = marker_.X;
        lastDropY_ = marker_.Y;
        if (OnImage3DragOver(icon, marker_.X, marker_.Y, TDragState::dsDragMove))
            OnImage3DragDrop(icon, marker_.X, marker_.Y);
        return true;
    }
    }
    // Only the arrows and Space get here; Escape and Enter have already hidden the marker and
    // returned.
    Image3.ShowDropMarker(marker_);
    return true;
}

void TForm1::OnIconFocusLost(const TControl* icon) noexcept {
    // Losing the focus on an icon that is not the carried one must not end the carrying.
    if (!carried_ || icon != carried_) return;
    carried_ = nullptr;
    ShowMarker(false);
}

std::string TForm1::FieldDescription() const {
    std::string text;
    for (int i = 0; i < ParticleCount; ++i) {
        const TParticle& p = Particles[i];
        if (!text.empty()) text += texts::FieldSeparator;
        text += texts::FieldParticle + std::to_string(i + 1) +
                (IconOf(p) == TIcon::Positron ? texts::FieldPositron : texts::FieldElectron) +
                " x=" + std::to_string(Pixel(p.X)) + " y=" + std::to_string(Pixel(p.Y));
    }
    return text.empty() ? texts::FieldEmpty : text;
}
