#include "unit1.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>
#include <limits>

#include "numbertext.h"
#include "simulation.h"
#include "tapplication.h"

TForm1* Form1 = nullptr;

namespace {

const char* const HeaderTexts[] = {"　位置x", "　位置y", "　速度x", "　速度y",
                                   "加速度x", "加速度y", "　電荷", "　質量"};
const QString CountPrefix = QStringLiteral("トルヴィク - 粒子数：");
const QString FullWarning = QStringLiteral("　※これ以上は粒子を置けません！");

// The face the layout names, then Japanese proportional sans-serif faces that
// Linux desktops have, so that Japanese never shows as boxes.
const QStringList FontFallbacks = {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                   QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                                   QStringLiteral("Droid Sans Japanese"), QStringLiteral("IPAGothic"),
                                   QStringLiteral("Sans Serif")};

constexpr int HintHideMs = 2500;

QImage LoadPicture(const QString& path, QImage::Format format) {
    QImage image(path);
    if (image.isNull()) throw Exception("画像を読み込めません: " + path.toStdString());
    return image.convertToFormat(format);
}

// A default text fits its input field at the designed size. Where the face's
// digits are wider than the layout was drawn for (IPA P Gothic's are 7.5 px at
// 12 px, so that sixteen of them fill the whole 121-px field), its letters move
// closer together just enough, by a pixel at the most.
void FitText(QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // A line edit keeps 2 px free on either side of its text; the cursor takes one more.
    const qreal room = contents.width() - 2 * 2 - 1;
    QFont font = edit->font();
    const QString text = edit->text();
    const qreal need = QFontMetricsF(font).horizontalAdvance(text);
    if (text.isEmpty() || need <= room) return;
    const qreal spacing = std::floor((room - need) / text.size() * 10) / 10;
    font.setLetterSpacing(QFont::AbsoluteSpacing, std::max<qreal>(spacing, -1.0));
    edit->setFont(font);
}

}  // namespace

void ReadDecimalSeparator() { SetDecimalSeparator(QLocale::system().decimalPoint().toStdString()); }

TForm1::TForm1(QWidget* owner)
    : QWidget(owner),
      Image1(new TImage(this)),
      Image2(new TImage(this)),
      Image3(new TImage(this)),
      StringGrid1(new TStringGrid(this)),
      BitBtn1(new TBitBtn(this)),
      Label1(new QLabel(this)),
      Label2(new QLabel(this)),
      Edit1(new QLineEdit(this)),
      Edit2(new QLineEdit(this)),
      Timer1(new TTimer(this)),
      PopupControll(new QMenu(this)),
      Start(new QAction(this)),
      Stop(new QAction(this)),
      Clear(new QAction(this)),
      border(new QAction(this)),
      drawLocus(new TCheckBox(this)),
      ArrowREqualZero(new TCheckBox(this)) {
    setObjectName("Form1");
    Image1->setObjectName("Image1");
    Image2->setObjectName("Image2");
    Image3->setObjectName("Image3");
    StringGrid1->setObjectName("StringGrid1");
    BitBtn1->setObjectName("BitBtn1");
    Label1->setObjectName("Label1");
    Label2->setObjectName("Label2");
    Edit1->setObjectName("Edit1");
    Edit2->setObjectName("Edit2");
    Timer1->setObjectName("Timer1");
    PopupControll->setObjectName("PopupControll");
    Start->setObjectName("Start");
    Stop->setObjectName("Stop");
    Clear->setObjectName("Clear");
    border->setObjectName("border");
    drawLocus->setObjectName("drawLocus");
    ArrowREqualZero->setObjectName("ArrowREqualZero");

    ReadDecimalSeparator();
    ReadLayout();

    // Event bindings.
    Image3->OnDragOver = [this](TImage* source, int x, int y, TDragState state, bool& accept) {
        Image3DragOver(Image3, source, x, y, state, accept);
    };
    Image3->OnDragDrop = [this](TImage* source, int x, int y) { Image3DragDrop(Image3, source, x, y); };
    Image3->setAcceptDrops(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Guarded([&] { BitBtn1Click(BitBtn1); }); });
    connect(Start, &QAction::triggered, this, [this] { Guarded([&] { BitBtn1Click(Start); }); });
    connect(Stop, &QAction::triggered, this, [this] { Guarded([&] { BitBtn1Click(Stop); }); });
    connect(Clear, &QAction::triggered, this, [this] { Guarded([&] { ClearClick(Clear); }); });
    Timer1->OnTimer = [this] { Guarded([&] { Timer1Timer(Timer1); }); };

    // The header row.
    for (int c = 1; c <= 8; ++c) StringGrid1->SetCell(c, 0, QString::fromUtf8(HeaderTexts[c - 1]));

    // Where the particle records draw and write their rows.
    Image3->PositronIcon = &Image1->Picture();
    Image3->ElectronIcon = &Image2->Picture();
    ParticleField = Image3;
    ParticleSheet = StringGrid1;
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    Timer1->SetEnabled(false);
    if (ParticleField == Image3) ParticleField = nullptr;
    if (ParticleSheet == StringGrid1) ParticleSheet = nullptr;
}

void TForm1::ReadLayout() {
    Q_INIT_RESOURCE(resources);  // compiled into this static library
    QFile file(QStringLiteral(":/unit1.json"));
    if (!file.open(QIODevice::ReadOnly)) throw Exception("ウィンドウのレイアウトがありません");
    QJsonParseError error{};
    const QJsonObject layout = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError || layout.isEmpty())
        throw Exception("ウィンドウのレイアウトを読めません");

    const QJsonObject form = layout["Form1"].toObject();
    move(form["Left"].toInt(), form["Top"].toInt());
    layoutSize_ = QSize(form["Width"].toInt(), form["Height"].toInt());
    resize(layoutSize_);  // the outer size, until the frame is known (FitOuterSize)
    SetCaption(form["Caption"].toString());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));  // the button face
    setPalette(pal);
    setAutoFillBackground(true);
    const QJsonObject font = form["Font"].toObject();
    QFont f;
    f.setFamilies(QStringList{font["Name"].toString()} + FontFallbacks);
    f.setPixelSize(-font["Height"].toInt());
    f.setStyleHint(QFont::SansSerif);
    setFont(f);
    setToolTip(form["Hint"].toString());
    setToolTipDuration(HintHideMs);

    for (const QJsonValue& value : layout["Controls"].toArray()) {
        const QJsonObject c = value.toObject();
        const QString name = c["Name"].toString();
        auto* w = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (!w) throw Exception("レイアウトの部品がありません: " + name.toStdString());
        w->setGeometry(c["Left"].toInt(), c["Top"].toInt(), c["Width"].toInt(), c["Height"].toInt());
        if (c.contains("Hint")) {
            w->setToolTip(c["Hint"].toString());
            w->setToolTipDuration(HintHideMs);
        }
        if (auto* image = qobject_cast<TImage*>(w)) {
            if (c.contains("Picture")) image->SetPicture(LoadPicture(c["Picture"].toString(), QImage::Format_RGB32));
            if (c["DragMode"].toString() == "dmAutomatic") image->DragMode = TDragMode::dmAutomatic;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(c["Caption"].toString());
            label->setTextFormat(Qt::PlainText);
            label->adjustSize();  // sized to its text
        } else if (auto* grid = qobject_cast<TStringGrid*>(w)) {
            grid->SetDefaultColWidth(c["DefaultColWidth"].toInt());
            grid->SetDefaultRowHeight(c["DefaultRowHeight"].toInt());
            grid->SetRowCount(c["RowCount"].toInt());
        } else if (auto* button = qobject_cast<TBitBtn*>(w)) {
            button->SetGlyph(LoadPicture(c["Glyph"].toString(), QImage::Format_RGB32), c["NumGlyphs"].toInt());
            button->setDefault(c["Default"].toBool());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
            // The layout writes its default numbers with "."; the user sees
            // and the step reads them with the decimal symbol of the locale.
            edit->setText(c["Text"].toString().replace(QLatin1Char('.'),
                                                       QString::fromStdString(DecimalSeparator())));
            edit->setCursorPosition(0);
            FitText(edit);
        } else if (auto* check = qobject_cast<TCheckBox*>(w)) {
            check->setText(c["Caption"].toString());
            check->setChecked(c["Checked"].toBool());
        }
    }

    QWidget* previous = nullptr;
    for (const QJsonValue& name : layout["TabOrder"].toArray()) {
        auto* w = findChild<QWidget*>(name.toString(), Qt::FindDirectChildrenOnly);
        if (!w) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    for (TImage* image : {Image1, Image2, Image3}) image->setFocusPolicy(Qt::NoFocus);

    Timer1->SetEnabled(layout["Timer1"].toObject()["Enabled"].toBool());

    // Names for assistive technology, without changing anything on screen: a
    // field is named by the label above it, a check box by its caption, every
    // other control by its hint (up to the colon); the hint describes it.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    setAccessibleDescription(toolTip());
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QString name;
        if (w == Edit1 || w == Edit2)
            name = (w == Edit1 ? Label1 : Label2)->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            name = button->text();
        else if (auto* label = qobject_cast<QLabel*>(w))
            name = label->text();
        else
            name = w->toolTip().section(QChar(0xFF1A), 0, 0);
        w->setAccessibleName(name);
        w->setAccessibleDescription(w->toolTip());
    }

    for (const QJsonValue& value : layout["PopupControll"].toArray()) {
        const QJsonObject item = value.toObject();
        auto* action = findChild<QAction*>(item["Name"].toString(), Qt::FindDirectChildrenOnly);
        if (!action) throw Exception("レイアウトのメニュー項目がありません");
        if (item["Caption"].toString() == "-")
            action->setSeparator(true);
        else
            action->setText(item["Caption"].toString());
        action->setEnabled(item["Enabled"].toBool());
        PopupControll->addAction(action);
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (outerSizeWatch_.isValid()) return;
    outerSizeWatch_.start();
    FitOuterSize();
}

// The layout gives the outer size, frame and title bar included; Qt sizes the
// client area. A window manager reports the frame only once it has framed the
// window, some time after the first show, so the frame is looked for until it
// shows up (or for a while: without a window manager it stays 0 and the client
// area is the whole window). Then it is taken off once, keeping the 631×449
// that the controls need.
void TForm1::FitOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() > 0 || frame.height() > 0) {
        resize(std::max(631, layoutSize_.width() - frame.width()),
               std::max(449, layoutSize_.height() - frame.height()));
        return;
    }
    if (!outerSizeWatch_.hasExpired(FrameWaitMs)) QTimer::singleShot(FramePollMs, this, [this] { FitOuterSize(); });
}

// Closing the window while an error report is open closes the report too; the
// program then ends as usual.
void TForm1::closeEvent(QCloseEvent* event) {
    if (QWidget* report = QApplication::activeModalWidget()) report->close();
    QWidget::closeEvent(event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) { PopupControll->popup(event->globalPos()); }

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button from any control that does not use it
    // itself (the sheet keeps it for editing).
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier &&
        BitBtn1->isDefault() && BitBtn1->isEnabled()) {
        BitBtn1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Right after an error report, while the run goes on, Enter presses the button
// from every control of the window, the sheet and its editor included: a person
// who has just closed a report that comes at every tick stops the run with the
// key that closed it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && TApplication::JustReported() && Timer1->Enabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && widget && widget->window() == this &&
            BitBtn1->isEnabled()) {
            BitBtn1->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

void TForm1::BitBtn1Click(QObject*) {
    if (!Timer1->Enabled()) {
        Timer1->SetEnabled(true);
        const Extended dt = TextToNumber(Edit2->text().toStdString());
        Timer1->SetInterval(IntervalFromDt(dt));
        Edit1->setEnabled(false);
        Edit2->setEnabled(false);
        StringGrid1->setEnabled(false);
        Start->setEnabled(false);
        Stop->setEnabled(true);
    } else {
        Timer1->SetEnabled(false);
        Edit1->setEnabled(true);
        Edit2->setEnabled(true);
        StringGrid1->setEnabled(true);
        Start->setEnabled(true);
        Stop->setEnabled(false);
    }
}

void TForm1::Image3DragOver(QObject*, QObject* Source, int, int, TDragState, bool& Accept) {
    if (Source == Image1 || Source == Image2) Accept = true;
}

void TForm1::Image3DragDrop(QObject*, QObject* Source, int X, int Y) {
    const Extended x = X;
    const Extended y = Y;
    if (ParticleCount >= MaxParticles) return;
    const int i = ParticleCount;
    TParticle& particle = Particles[i];
    if (Source == Image2) particle.SetCharge(-ElementaryCharge);
    particle.SetPos(x, y);
    particle.Draw();
    particle.ShowRow(i);
    QString caption = CountPrefix + QString::number(i + 1);
    if (i + 1 >= MaxParticles) caption += FullWarning;
    SetCaption(caption);
    StringGrid1->SetRowCount(i + 2);
    ParticleCount = i + 1;
}

void TForm1::Timer1Timer(QObject*) {
    const std::string k0 = Edit1->text().toStdString();
    const std::string dt = Edit2->text().toStdString();
    SimulationStep({k0, dt, drawLocus->isChecked(), ArrowREqualZero->isChecked()}, *StringGrid1, *Image3);
}

void TForm1::ClearClick(QObject*) {
    for (TParticle& particle : Particles) particle.Init();
    for (int r = 1; r <= ParticleCount; ++r)
        for (int c = 0; c < StringGrid1->ColCount(); ++c) StringGrid1->SetCell(c, r, QString());
    ParticleCount = 0;
    SetCaption(CountPrefix);
    Image3->Clear();
    StringGrid1->SetRowCount(ParticleCount + 2);
}

void TForm1::CalcForce(const Extended& k0, const Extended& qi, const Extended& qj, const Extended& dx,
                       const Extended& dy, Extended& Fx, Extended& Fy) {
    ::CalcForce(k0, qi, qj, dx, dy, Fx, Fy);
}
