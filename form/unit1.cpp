#include "unit1.h"

#include <algorithm>

#include "numbertext.h"
#include "simulation.h"
#include "tapplication.h"

TForm1* Form1 = nullptr;

namespace {

// A position on the field as the pixel it is drawn at (positions lie within
// 0 … 615 and 0 … 263).
int Pixel(const Extended& v) { return static_cast<int>(xf::TruncToInt64(v).value_or(0)); }

}  // namespace

const char* const TForm1::HeaderTexts[SheetColCount - colX] = {"　位置x", "　位置y", "　速度x", "　速度y",
                                            "加速度x", "加速度y", "　電荷", "　質量"};
const char TForm1::CountPrefix[] = "トルヴィク - 粒子数：";
const char TForm1::FullWarning[] = "　※これ以上は粒子を置けません！";

TForm1::TForm1(const TForm1Controls& c)
    : Window(c.Window),
      Image1(c.Image1),
      Image2(c.Image2),
      Image3(c.Image3),
      StringGrid1(c.StringGrid1),
      BitBtn1(c.BitBtn1),
      Edit1(c.Edit1),
      Edit2(c.Edit2),
      Timer1(c.Ticks),
      Start(c.Start),
      Stop(c.Stop),
      Clear(c.Clear),
      drawLocus(c.drawLocus),
      ArrowREqualZero(c.ArrowREqualZero) {
    Timer1.OnTimer = [this] { OnTimer1Tick(); };
    Timer1.SetEnabled(Unit1Layout().Timer1Enabled);
    for (int col = colX; col < SheetColCount; ++col) StringGrid1.SetCells(col, 0, HeaderTexts[col - colX]);
    ParticleField = &Image3;
    ParticleSheet = &StringGrid1;
    Form1 = this;
}

TForm1::~TForm1() {
    Timer1.SetEnabled(false);
    if (ParticleField == &Image3) ParticleField = nullptr;
    if (ParticleSheet == &StringGrid1) ParticleSheet = nullptr;
    if (Form1 == this) Form1 = nullptr;
}

std::string TForm1::CaptionAnnouncement(const std::string& caption) {
    const std::string name = Unit1Layout().Caption + " - ";
    std::string text = caption.starts_with(name) ? caption.substr(name.size()) : caption;
    if (text.ends_with("：")) text += "0";
    return text;
}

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

void TForm1::BitBtn1Click(const TControl*) {
    if (!Timer1.Enabled()) {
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

void TForm1::Image3DragOver(const TControl*, const TControl* Source, int, int, TDragState, bool& Accept) {
    if (Source == &Image1 || Source == &Image2) Accept = true;
}

void TForm1::Image3DragDrop(const TControl*, const TControl* Source, int X, int Y) {
    const Extended x = X;
    const Extended y = Y;
    if (ParticleCount >= MaxParticles) return;
    const int i = ParticleCount;
    TParticle& particle = Particles[i];
    if (Source == &Image2) particle.SetCharge(-ElementaryCharge);
    particle.SetPos(x, y);
    particle.Draw();
    particle.ShowRow(i);
    std::string caption = CountPrefix + std::to_string(i + 1);
    if (i + 1 >= MaxParticles) caption += FullWarning;
    Window.SetCaption(caption);
    StringGrid1.SetRowCount(i + 2);
    ParticleCount = i + 1;
}

void TForm1::Timer1Timer(const TControl*) {
    const std::string k0 = Edit1.Text();
    const std::string dt = Edit2.Text();
    SimulationStep({k0, dt, drawLocus.Checked(), ArrowREqualZero.Checked()}, StringGrid1, Image3);
}

void TForm1::ClearClick(const TControl*) {
    for (TParticle& particle : Particles) particle.Init();
    for (int r = 1; r <= ParticleCount; ++r)
        for (int c = colLabel; c < SheetColCount; ++c) StringGrid1.SetCells(c, r, std::string());
    ParticleCount = 0;
    Window.SetCaption(CountPrefix);
    Image3.Clear();
    StringGrid1.SetRowCount(ParticleCount + 2);
}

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
    case TPlacementKey::Left: marker_.X = std::max(0, marker_.X - step); break;
    case TPlacementKey::Right: marker_.X = std::min(Pixel(FieldMaxX), marker_.X + step); break;
    case TPlacementKey::Up: marker_.Y = std::max(0, marker_.Y - step); break;
    case TPlacementKey::Down: marker_.Y = std::min(Pixel(FieldMaxY), marker_.Y + step); break;
    case TPlacementKey::Space: break;
    case TPlacementKey::Escape:
        carried_ = nullptr;
        ShowMarker(false);
        return true;
    case TPlacementKey::Enter: {
        carried_ = nullptr;
        ShowMarker(false);
        keyboardDropped_ = true;
        lastDropX_ = marker_.X;
        lastDropY_ = marker_.Y;
        if (OnImage3DragOver(icon, marker_.X, marker_.Y, TDragState::dsDragMove))
            OnImage3DragDrop(icon, marker_.X, marker_.Y);
        return true;
    }
    }
    Image3.ShowDropMarker(marker_);
    return true;
}

void TForm1::OnIconFocusLost(const TControl* icon) noexcept {
    if (!carried_ || icon != carried_) return;
    carried_ = nullptr;
    ShowMarker(false);
}

std::string TForm1::FieldDescription() const {
    std::string text;
    for (int i = 0; i < ParticleCount; ++i) {
        const TParticle& p = Particles[i];
        if (!text.empty()) text += "、";
        text += "粒子" + std::to_string(i + 1) + (p.Charge > 0 ? " 陽電子" : " 電子") +
                " x=" + std::to_string(Pixel(p.X)) + " y=" + std::to_string(Pixel(p.Y));
    }
    return text.empty() ? "粒子はありません" : text;
}
