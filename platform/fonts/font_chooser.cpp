/*
 * Runs a modal font dialog, or a function set to answer in its place, and turns what the user left
 * there into a font. execute() hands over its font, gets back a raw FontChoice and passes both to
 * chosenFont(), which works out pixel height, style byte, colour and character set. The dialog
 * draws its sample through the same function, so sample and result follow one rule. Inside the
 * dialog the widgets hold most of the state: a new face refills the style and script lists, and
 * changes end in showChoice(). The refills block signals, so they set off no further handlers.
 */
#include "platform/fonts/font_chooser.h"

#include "core/settings/font_size.h"
#include "core/settings/mul_div.h"
#include "platform/fonts/box_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace tormel {

namespace {

// The function that answers in place of the dialog, shared by every chooser and empty until set.
// As a local static it is built on first use, whatever order other statics start in.
std::function<std::optional<FontChoice>(const ChooserFont &)> &seam()
{
    static std::function<std::optional<FontChoice>(const ChooserFont &)> answer;
    return answer;
}

// Negation that wraps at the smallest value instead of overflowing.
std::int32_t negate(std::int32_t value)
{
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

constexpr int normalWeight = 400;
constexpr std::int32_t largestPoints = 1638;
constexpr std::array<int, 16> listedPoints = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// One row of the character set list: charset is stored as the row's data and comes back in
// FontChoice, while system only decides whether the row is offered. Four rows share Latin, so a
// face covering Latin gets all four.
struct Script {
    int charset;
    QStringView name;
    QFontDatabase::WritingSystem system;
};

// The scripts offered, each with the writing system a face must cover to be offered it.
constexpr std::array scripts = {
    Script{SHIFTJIS_CHARSET, u"日本語", QFontDatabase::Japanese},
    Script{0, u"欧文", QFontDatabase::Latin},
    Script{238, u"中欧言語", QFontDatabase::Latin},
    Script{186, u"バルト言語", QFontDatabase::Latin},
    Script{162, u"トルコ語", QFontDatabase::Latin},
    Script{163, u"ベトナム語", QFontDatabase::Vietnamese},
    Script{161, u"ギリシャ語", QFontDatabase::Greek},
    Script{204, u"キリル言語", QFontDatabase::Cyrillic},
    Script{177, u"ヘブライ語", QFontDatabase::Hebrew},
    Script{178, u"アラビア語", QFontDatabase::Arabic},
    Script{222, u"タイ語", QFontDatabase::Thai},
    Script{134, u"中国語 簡体字", QFontDatabase::SimplifiedChinese},
    Script{136, u"中国語 繁体字", QFontDatabase::TraditionalChinese},
    Script{129, u"ハングル", QFontDatabase::Korean},
    Script{2, u"記号", QFontDatabase::Symbol},
};

struct BasicColor {
    std::uint32_t rgb;
    QStringView name;
};

constexpr std::array basicColors = {
    BasicColor{0x000000, u"黒"},     BasicColor{0x800000, u"栗色"},   BasicColor{0x008000, u"緑"},
    BasicColor{0x808000, u"オリーブ"}, BasicColor{0x000080, u"紺"},     BasicColor{0x800080, u"紫"},
    BasicColor{0x008080, u"青緑"},   BasicColor{0x808080, u"灰色"},   BasicColor{0xC0C0C0, u"銀色"},
    BasicColor{0xFF0000, u"赤"},     BasicColor{0x00FF00, u"黄緑"},   BasicColor{0xFFFF00, u"黄"},
    BasicColor{0x0000FF, u"青"},     BasicColor{0xFF00FF, u"赤紫"},   BasicColor{0x00FFFF, u"水色"},
    BasicColor{0xFFFFFF, u"白"},
};

// The faces the program keeps under names of its own; realFaceFor() maps them to real ones.
const std::array<std::string, 3> programFaces = {"FixedSys", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝"};

QString toQString(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool sameFace(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString weightName(int weight)
{
    static constexpr std::array<QStringView, 9> names = {u"極細", u"特細", u"細字", u"標準", u"中",
                                                         u"中太", u"太字", u"極太", u"超極太"};
    // Rounds to the nearest hundred and counts from 1: 400 gives 4 and the fourth name, 650 gives
    // 7 and the seventh. The clamp keeps weights below 50 or above 949 inside the table.
    return names[std::clamp((weight + 50) / 100, 1, 9) - 1].toString();
}

QString styleName(int weight, bool italic)
{
    if (!italic)
        return weightName(weight);
    return weight == normalWeight ? QStringLiteral("斜体") : weightName(weight) + QStringLiteral(" 斜体");
}

QString pointSizeText(std::int32_t tenths)
{
    // 90 gives "9" and 105 gives "10.5". A whole size must come without a decimal, because
    // selectListedSize() compares the text with the list's entries.
    if (tenths % 10 == 0)
        return QString::number(tenths / 10);
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
}

// Whole points, or points with one decimal, within the sizes the chooser takes; full-width
// digits typed through an input method count as digits.
std::optional<std::int32_t> parsedSizeTenths(const QString &typed)
{
    static const QRegularExpression number(QStringLiteral("^([0-9]{1,4})(?:\\.([0-9]))?$"));
    const QRegularExpressionMatch match = number.match(typed.normalized(QString::NormalizationForm_KC).trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // "10.5" gives 105 and "12" gives 120. At most four digits match, so the arithmetic cannot
    // overflow; "0.9" and "1638.1" fit the pattern but fail the range test below.
    const std::int32_t tenths = match.captured(1).toInt() * 10 + (match.hasCaptured(2) ? match.captured(2).toInt() : 0);
    if (tenths < 10 || tenths > largestPoints * 10)
        return std::nullopt;
    return tenths;
}

QStringList faceNames(const QString &opensOn)
{
    // A family that several foundries make is listed once, by its bare name.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^]]*\\]$"));
    QStringList names;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            names << QString(family).remove(foundry);
    }
    for (const std::string &face : programFaces)
        names << toQString(face);
    // A face the screen lacks is still offered, so the chooser can open on it.
    const bool listed = std::any_of(names.begin(), names.end(), [&](const QString &name) { return sameFace(name, opensOn); });
    if (!listed && !opensOn.isEmpty())
        names << opensOn;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Stripping the foundry can leave the same name several times. Only exact repeats go: names
    // that differ in case both stay.
    names.removeDuplicates();
    return names;
}

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // The frame gives a white swatch a visible edge. A one-pixel pen draws the right and bottom
    // sides one pixel outside the rectangle, hence the -1 on each.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Widgets carry names so that tests can find and work them.
template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The dialog never writes to the chooser's font: it keeps a copy of the opening font, and choice()
// reads the answer from the widgets. The extra fields record what the widgets cannot tell: whether
// the user picked a colour or a script, and the last usable size.
class FontChooserDialog : public QDialog {
public:
    FontChooserDialog(QWidget *owner, const ChooserFont &opensOn, int pixelsPerInch);
    FontChoice choice() const;

private:
    void buildWidgets();
    void layOut();
    void openOnFont();
    void bindEvents();
    void fillStyles(int weight, bool italic);
    void fillScripts(int charset);
    void selectListedSize(const QString &text);
    void showChoice();
    std::string currentFace() const;
    QColor openingColor() const;
    QColor colorShown() const;

    ChooserFont opensOn_;
    int pixelsPerInch_;
    // Empty again when the user goes back to the entry for the opening colour, so a window-text
    // colour is not frozen into a fixed one.
    std::optional<Color> pickedColor_;
    bool scriptPicked_ = false;
    std::int32_t sampleSize_ = 90; // tenths of a point: the last size taken, 9 points before any

    QListWidget *faces_ = nullptr;
    QListWidget *styles_ = nullptr;
    QLineEdit *sizeEdit_ = nullptr;
    QListWidget *sizes_ = nullptr;
    QCheckBox *strikeOut_ = nullptr;
    QCheckBox *underline_ = nullptr;
    QComboBox *colors_ = nullptr;
    QLabel *sample_ = nullptr;
    QComboBox *scripts_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;
};

FontChooserDialog::FontChooserDialog(QWidget *owner, const ChooserFont &opensOn, int pixelsPerInch)
    : QDialog(owner), opensOn_(opensOn), pixelsPerInch_(pixelsPerInch)
{
    setWindowTitle(QStringLiteral("フォント"));
    setWindowModality(Qt::ApplicationModal);
    // The order counts: the later steps need the widgets, and the opening values go in before any
    // handler is connected, so filling them in cannot pass for user input. The first sample
    // therefore needs its own call to showChoice().
    buildWidgets();
    layOut();
    openOnFont();
    bindEvents();
    showChoice();
}

void FontChooserDialog::buildWidgets()
{
    faces_ = named(new QListWidget, "faces");
    styles_ = named(new QListWidget, "styles");
    sizeEdit_ = named(new QLineEdit, "sizeEdit");
    sizes_ = named(new QListWidget, "sizes");
    strikeOut_ = named(new QCheckBox(QStringLiteral("取り消し線(&K)")), "strikeOut");
    underline_ = named(new QCheckBox(QStringLiteral("下線(&U)")), "underline");
    colors_ = named(new QComboBox, "colors");
    sample_ = named(new QLabel(QStringLiteral("Aaあぁアァ亜宇")), "sample");
    scripts_ = named(new QComboBox, "scripts");
    buttons_ = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "buttons");
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

    faces_->addItems(faceNames(toQString(opensOn_.face)));
    for (const int points : listedPoints)
        sizes_->addItem(QString::number(points));
    // Each colour travels as item data. The entry that openOnFont() may insert has none, which is
    // how the colour code tells it apart.
    for (const BasicColor &color : basicColors)
        colors_->addItem(swatch(QColor::fromRgb(color.rgb)), color.name.toString(), int(color.rgb));

    // Item views take no name from their captions: a screen reader would meet three nameless lists.
    faces_->setAccessibleName(QStringLiteral("フォント名"));
    styles_->setAccessibleName(QStringLiteral("スタイル"));
    sizeEdit_->setAccessibleName(QStringLiteral("サイズ"));
    sizes_->setAccessibleName(QStringLiteral("サイズの一覧"));
    colors_->setAccessibleName(QStringLiteral("色"));
    scripts_->setAccessibleName(QStringLiteral("文字セット"));
    sample_->setAccessibleName(QStringLiteral("サンプル"));
    sample_->setAccessibleDescription(QStringLiteral("選んだフォントで書いた見本の文字"));

    // A huge size would otherwise stretch the dialog to fit the sample.
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    sample_->setMinimumSize(220, 70);
}

void FontChooserDialog::layOut()
{
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *caption = new QLabel(text);
        caption->setBuddy(buddy);
        return caption;
    };
    auto *grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("フォント名(&F):"), faces_), 0, 0);
    grid->addWidget(label(QStringLiteral("スタイル(&Y):"), styles_), 0, 1);
    grid->addWidget(label(QStringLiteral("サイズ(&S):"), sizeEdit_), 0, 2);
    grid->addWidget(faces_, 1, 0, 2, 1);
    grid->addWidget(styles_, 1, 1, 2, 1);
    grid->addWidget(sizeEdit_, 1, 2);
    grid->addWidget(sizes_, 2, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    auto *effects = new QGroupBox(QStringLiteral("文字飾り"));
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOut_);
    effectsLayout->addWidget(underline_);
    effectsLayout->addWidget(label(QStringLiteral("色(&C):"), colors_));
    effectsLayout->addWidget(colors_);
    effectsLayout->addStretch();

    auto *sampleBox = new QGroupBox(QStringLiteral("サンプル"));
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    auto *scriptLayout = new QVBoxLayout;
    scriptLayout->addWidget(sampleBox, 1);
    scriptLayout->addWidget(label(QStringLiteral("文字セット(&R):"), scripts_));
    scriptLayout->addWidget(scripts_);

    grid->addWidget(effects, 3, 0);
    grid->addLayout(scriptLayout, 3, 1, 1, 2);
    grid->addWidget(buttons_, 4, 0, 1, 3);
    setLayout(grid);
}

void FontChooserDialog::openOnFont()
{
    const QString face = toQString(opensOn_.face);
    // MatchFixedString ignores case, as sameFace() does. faceNames() has listed any non-empty
    // opening face, so row 0 serves for an empty name.
    const QList<QListWidgetItem *> matches = faces_->findItems(face, Qt::MatchFixedString);
    if (!matches.isEmpty())
        faces_->setCurrentItem(matches.front());
    else if (faces_->count() > 0)
        faces_->setCurrentRow(0);

    // Needs the face selected first, because fillStyles() asks for the styles of the current face.
    fillStyles(opensOn_.style & fsBold ? 700 : normalWeight, opensOn_.style & fsItalic);

    // A height that names no size leaves the field empty, and OK stays disabled until the user
    // enters one.
    if (const std::int32_t tenths = shownSizeTenths(opensOn_.pixelHeight, pixelsPerInch_); tenths > 0) {
        sizeEdit_->setText(pointSizeText(tenths));
        selectListedSize(sizeEdit_->text());
    }

    strikeOut_->setChecked(opensOn_.style & fsStrikeOut);
    underline_->setChecked(opensOn_.style & fsUnderline);

    // The opening colour shows as its basic colour, or as an entry of its own.
    const auto basic = std::find_if(basicColors.begin(), basicColors.end(), [&](const BasicColor &color) {
        return !opensOn_.color.windowText && color.rgb == opensOn_.color.rgb;
    });
    if (basic != basicColors.end()) {
        colors_->setCurrentIndex(int(basic - basicColors.begin()));
    } else {
        // Added without item data, so choosing it counts as no pick. It moves the basic colours
        // down one row, which does not matter to the colour handler: it goes by data, not by row.
        colors_->insertItem(0, swatch(openingColor()), opensOn_.color.windowText ? QStringLiteral("自動") : QStringLiteral("カスタム"));
        colors_->setCurrentIndex(0);
    }

    fillScripts(opensOn_.charset);
}

void FontChooserDialog::bindEvents()
{
    connect(faces_, &QListWidget::currentRowChanged, this, [this] {
        // Read before the refills: the face is already the new one, but the style and script lists
        // still hold the old selection, which the refills then carry over as nearly as the new
        // face allows.
        const FontChoice current = choice();
        fillStyles(current.weight, current.italic);
        fillScripts(current.charset);
        showChoice();
    });
    connect(styles_, &QListWidget::currentRowChanged, this, [this] { showChoice(); });
    connect(sizes_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && sizeEdit_->text() != sizes_->item(row)->text())
            sizeEdit_->setText(sizes_->item(row)->text());
    });
    connect(sizeEdit_, &QLineEdit::textChanged, this, [this](const QString &text) {
        selectListedSize(text);
        showChoice();
    });
    connect(strikeOut_, &QCheckBox::toggled, this, [this] { showChoice(); });
    connect(underline_, &QCheckBox::toggled, this, [this] { showChoice(); });
    // activated comes only from the user, unlike currentIndexChanged, so selections made by the
    // program never count as a pick. It also comes when the user chooses the entry already shown.
    connect(colors_, &QComboBox::activated, this, [this](int index) {
        const QVariant rgb = colors_->itemData(index);
        pickedColor_ = rgb.isValid() ? std::optional(Color::Rgb(rgb.toUInt())) : std::nullopt;
        showChoice();
    });
    connect(scripts_, &QComboBox::activated, this, [this] {
        scriptPicked_ = true;
        showChoice();
    });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The face's own styles beside the four every face can be drawn in; the nearest to the
// given weight and slant is selected.
void FontChooserDialog::fillStyles(int weight, bool italic)
{
    std::vector<std::pair<int, bool>> offered = {{normalWeight, false}, {normalWeight, true}, {700, false}, {700, true}};
    const QString family = realFaceFor(currentFace());
    for (const QString &style : QFontDatabase::styles(family)) {
        const std::pair entry{std::clamp(QFontDatabase::weight(family, style), 100, 900), QFontDatabase::italic(family, style)};
        if (std::find(offered.begin(), offered.end(), entry) == offered.end())
            offered.push_back(entry);
    }
    std::sort(offered.begin(), offered.end());
    const auto distance = [&](const std::pair<int, bool> &entry) {
        // The slant penalty of 1000 beats any weight difference, at most 800. For 900 italic, 700
        // italic scores 200 and 900 upright scores 1000, so 700 italic wins. Both slants are
        // always on offer, so the slant is always kept.
        return std::abs(entry.first - weight) + (entry.second != italic ? 1000 : 0);
    };
    // On a tie the first entry wins, and the list is sorted by weight: for 600 between 500 and
    // 700, the 500 is taken.
    const auto nearest = std::min_element(offered.begin(), offered.end(), [&](const auto &a, const auto &b) {
        return distance(a) < distance(b);
    });

    // Clearing and refilling changes the current row, and without the blocker the handler would
    // draw samples from a half-filled list. The caller has to call showChoice() afterwards.
    const QSignalBlocker blocker(styles_);
    styles_->clear();
    for (const auto &[entryWeight, entryItalic] : offered) {
        auto *item = new QListWidgetItem(styleName(entryWeight, entryItalic), styles_);
        item->setData(Qt::UserRole, entryWeight);
        item->setData(Qt::UserRole + 1, entryItalic);
    }
    styles_->setCurrentRow(int(nearest - offered.begin()));
}

// The scripts the face covers (all of them for a face that covers none the screen can tell
// about); the given one stays selected when the face offers it.
void FontChooserDialog::fillScripts(int charset)
{
    const QList<QFontDatabase::WritingSystem> covered = QFontDatabase::writingSystems(realFaceFor(currentFace()));
    const auto offers = [&](const Script &script) { return covered.contains(script.system); };
    const bool anyOffered = std::any_of(scripts.begin(), scripts.end(), offers);

    const QSignalBlocker blocker(scripts_);
    scripts_->clear();
    for (const Script &script : scripts) {
        if (!anyOffered || offers(script))
            scripts_->addItem(script.name.toString(), script.charset);
    }
    // findData() gives -1 for a script that is not listed, and row 0 is then selected. Charset 128
    // on a face that covers only Latin thus shows the first Latin row, charset 0.
    scripts_->setCurrentIndex(std::max(0, scripts_->findData(charset)));
}

void FontChooserDialog::selectListedSize(const QString &text)
{
    // Without the blocker, the row's handler would write the list's text back into the field while
    // the user types, turning " 12" into "12".
    const QSignalBlocker blocker(sizes_);
    const QList<QListWidgetItem *> matches = sizes_->findItems(text.trimmed(), Qt::MatchExactly);
    if (matches.isEmpty()) {
        sizes_->setCurrentRow(-1);
        sizes_->clearSelection();
    } else {
        sizes_->setCurrentItem(matches.front());
        sizes_->scrollToItem(matches.front());
    }
}

std::string FontChooserDialog::currentFace() const
{
    return faces_->currentItem() ? faces_->currentItem()->text().toStdString() : opensOn_.face;
}

QColor FontChooserDialog::openingColor() const
{
    return opensOn_.color.windowText ? palette().color(QPalette::WindowText) : QColor::fromRgb(opensOn_.color.rgb);
}

QColor FontChooserDialog::colorShown() const
{
    const QVariant rgb = colors_->currentData();
    return rgb.isValid() ? QColor::fromRgb(rgb.toUInt()) : openingColor();
}

// Enables OK only for a size it can take, and draws the sample as the boxes would show it.
void FontChooserDialog::showChoice()
{
    const std::optional<std::int32_t> size = parsedSizeTenths(sizeEdit_->text());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(size.has_value());
    // While the field holds no usable size, the sample keeps the last one: clear a "12" and the
    // sample stays at 12 points.
    if (size)
        sampleSize_ = *size;

    FontChoice current = choice();
    current.sizeTenths = sampleSize_;
    const ChooserFont shown = chosenFont(opensOn_, current, pixelsPerInch_);
    sample_->setFont(screenFontFor(BoxFont{shown.face, shown.pixelHeight, shown.style, shown.color}, pixelsPerInch_));
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, colorShown());
    sample_->setPalette(palette);
}

FontChoice FontChooserDialog::choice() const
{
    FontChoice current;
    current.face = currentFace();
    // 0 marks an unusable size. showChoice() disables OK in the same case, so the dialog is not
    // accepted with it.
    current.sizeTenths = parsedSizeTenths(sizeEdit_->text()).value_or(0);
    if (const QListWidgetItem *style = styles_->currentItem()) {
        current.weight = style->data(Qt::UserRole).toInt();
        current.italic = style->data(Qt::UserRole + 1).toBool();
    }
    current.underline = underline_->isChecked();
    current.strikeOut = strikeOut_->isChecked();
    current.pickedColor = pickedColor_;
    current.charset = scripts_->currentData().toInt();
    current.scriptPicked = scriptPicked_;
    return current;
}

} // namespace

void setFontChooserSeam(std::function<std::optional<FontChoice>(const ChooserFont &)> answer)
{
    // An empty function brings the dialog back, since execute() tests for one.
    seam() = std::move(answer);
}

ChooserFont chosenFont(const ChooserFont &opensOn, const FontChoice &choice, int pixelsPerInch)
{
    ChooserFont font;
    font.face = choice.face;
    // 720 is 72 points per inch times ten tenths. For 105 tenths at 96 pixels per inch, 105 * 96 /
    // 720 = 14, stored as -14, a character height.
    font.pixelHeight = negate(MulDiv(choice.sizeTenths, pixelsPerInch, 720));
    // The weight shrinks to one bit: 500 becomes bold and 300 plain, so a chooser reopened on the
    // result starts from 700 or 400.
    font.style = std::uint8_t((choice.weight > normalWeight ? fsBold : 0) | (choice.italic ? fsItalic : 0) |
                              (choice.underline ? fsUnderline : 0) | (choice.strikeOut ? fsStrikeOut : 0));
    font.color = choice.pickedColor.value_or(opensOn.color);
    const bool faceChanged = !sameFace(toQString(choice.face), toQString(opensOn.face));
    // An unchanged face keeps the opening charset unless the user picked a script, because the
    // list may show another one merely for lack of a match. With 128 on a Latin-only face the list
    // shows 0, but 128 is kept.
    font.charset = choice.scriptPicked || faceChanged ? choice.charset : opensOn.charset;
    return font;
}

std::int32_t shownSizeTenths(std::int32_t pixelHeight, int pixelsPerInch)
{
    // A cell height is shown as if it were the character height.
    const std::int32_t height = pixelHeight > 0 ? -pixelHeight : pixelHeight;
    const std::int32_t points = sizeFromPixelHeight(height, pixelsPerInch);
    if (height == 0 || points > largestPoints)
        return 0;
    // Heights are whole pixels: 10 points at 96 pixels per inch is 13.33, while 13 pixels alone
    // would be 9.75 points. Trying whole points first lets such a height show as the size it came
    // from. A height of 14 pixels is 10.5 points, which no whole size gives back, so it shows as
    // 105.
    const std::int32_t tenths = pixelHeightFromSize(points, pixelsPerInch) == height
                                    ? points * 10
                                    : MulDiv(negate(height), 720, pixelsPerInch);
    return tenths >= 10 ? tenths : 0;
}

bool FontChooser::execute()
{
    std::optional<FontChoice> choice;
    if (seam()) {
        choice = seam()(font_);
    } else {
        FontChooserDialog dialog(owner_, font_, screenPixelsPerInch());
        if (dialog.exec() == QDialog::Accepted)
            choice = dialog.choice();
    }
    if (!choice)
        return false;
    // The font from before is still needed here, for the colour and charset the user left alone;
    // it is replaced only once the new one is complete.
    font_ = chosenFont(font_, *choice, screenPixelsPerInch());
    return true;
}

} // namespace tormel
