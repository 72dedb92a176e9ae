#include "styles.h"

#include "calc/failure.h"
#include "styles/focusmark.h"
#include "styles/iconrasters.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMetaEnum>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include <array>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The resource registration function Q_INIT_RESOURCE declares has external linkage in the
// global namespace, so the macro must not be expanded inside a namespace.
static void registerStyleResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace styles {

namespace {

// Our own looks are palettes on Fusion: it is the one Qt style that draws everything from
// the palette, on every platform.
const QString OwnLooksBaseStyle = QStringLiteral("fusion");

struct StyleEntry {
    QString name;
    QString file; // empty: the system look
};

// Menu order of the "&Farben" menu.
const std::array<StyleEntry, 9> &styleTable()
{
    static const std::array<StyleEntry, 9> table = { {
        { QStringLiteral("Windows"), QString() },
        { QStringLiteral("Metropolis UI Dark"), QStringLiteral(":/styles/metropolis-ui-dark.json") },
        { QStringLiteral("Iceberg Classico"), QStringLiteral(":/styles/iceberg-classico.json") },
        { QStringLiteral("Aqua Light Slate"), QStringLiteral(":/styles/aqua-light-slate.json") },
        { QStringLiteral("Silver"), QStringLiteral(":/styles/silver.json") },
        { QStringLiteral("Carbon"), QStringLiteral(":/styles/carbon.json") },
        { QStringLiteral("Metropolis UI Blue"), QStringLiteral(":/styles/metropolis-ui-blue.json") },
        { QStringLiteral("Light"), QStringLiteral(":/styles/light.json") },
        { QStringLiteral("Emerald Light Slate"), QStringLiteral(":/styles/emerald-light-slate.json") },
    } };
    return table;
}

const StyleEntry *findStyle(const QString &name)
{
    for (const StyleEntry &entry : styleTable()) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

// Everything that makes up one look of the application.
struct Look {
    QString styleName;
    QPalette palette;
    QPalette toolTipPalette;
    // Menus and the drop-down lists of pick boxes, which take the palette of menus; only
    // where a look gives them colours of their own.
    std::optional<QPalette> menuPalette;
    QString styleSheet;
};

// The least contrast of selected text on the selection colour. Text needs 4.5:1; the thin
// strokes of antialiased letters never reach their full colour, so the colours themselves
// keep a margin above it.
constexpr double SelectionContrast = 5.5;

// The palette with a selection colour on which the selected text reads: where it does not
// (as in Qt's own standard palette), the selection colour is darkened, or lightened under
// dark text, keeping its hue. The picked line of every drop-down list is drawn so.
QPalette withReadableSelection(QPalette palette)
{
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        QColor selection = palette.color(group, QPalette::Highlight);
        const bool darken = text.lightnessF() >= selection.lightnessF();
        // Each step moves the brightness by a tenth; black and white end it at the latest.
        for (int step = 0; step < 50 && contrast(text, selection) < SelectionContrast; ++step)
            selection = darken ? selection.darker(110) : selection.lighter(110);
        palette.setColor(group, QPalette::Highlight, selection);
    }
    return palette;
}

struct SystemLook {
    bool captured = false;
    Look look;
};

SystemLook &systemLook()
{
    static SystemLook system;
    return system;
}

// Every style file sets each of these roles, so that no colour of the previous look survives.
constexpr std::array<QPalette::ColorRole, 20> RequiredRoles = {
    QPalette::Window,
    QPalette::WindowText,
    QPalette::Base,
    QPalette::AlternateBase,
    QPalette::Text,
    QPalette::Button,
    QPalette::ButtonText,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::ToolTipBase,
    QPalette::ToolTipText,
    QPalette::PlaceholderText,
    QPalette::Light,
    QPalette::Midlight,
    QPalette::Mid,
    QPalette::Dark,
    QPalette::Shadow,
    QPalette::BrightText,
    QPalette::Link,
    QPalette::LinkVisited,
};

[[noreturn]] void brokenFile(const QString &path, const QString &reason)
{
    throw Failure(QStringLiteral("Stildatei '%1' ist fehlerhaft: %2").arg(path, reason));
}

QPalette::ColorRole roleByName(const QString &path, const QString &name)
{
    static const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    bool ok = false;
    const int value = roles.keyToValue(name.toLatin1().constData(), &ok);
    if (!ok || value < 0 || value >= QPalette::NColorRoles || value == QPalette::NoRole)
        brokenFile(path, QStringLiteral("unbekannte Farbrolle '%1'").arg(name));
    return static_cast<QPalette::ColorRole>(value);
}

QColor colorByName(const QString &path, const QString &role, const QJsonValue &value)
{
    const QColor color = QColor::fromString(value.toString());
    if (!color.isValid())
        brokenFile(path, QStringLiteral("ungültige Farbe für '%1'").arg(role));
    return color;
}

// Reads one of our style files: {"colors": {role: "#rrggbb", ...}, "disabled": {role: ...},
// "menus": {role: ...}, "styleSheet": "..."}. "colors" sets a role in every colour group,
// "disabled" then overrides single roles for disabled widgets, "menus" single roles of menus
// and drop-down lists (which Fusion draws on the window colour); "menus" and the style
// sheet are optional.
Look loadLook(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        brokenFile(path, QStringLiteral("nicht lesbar"));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        brokenFile(path, error.errorString());
    const QJsonObject root = document.object();

    Look look;
    look.styleName = OwnLooksBaseStyle;

    const QJsonObject colors = root.value(QLatin1String("colors")).toObject();
    for (auto it = colors.begin(); it != colors.end(); ++it)
        look.palette.setColor(roleByName(path, it.key()), colorByName(path, it.key(), it.value()));
    for (QPalette::ColorRole role : RequiredRoles) {
        if (!look.palette.isBrushSet(QPalette::Active, role)) {
            const char *name = QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role);
            brokenFile(path, QStringLiteral("Farbrolle '%1' fehlt").arg(QLatin1String(name)));
        }
    }

    const QJsonObject disabled = root.value(QLatin1String("disabled")).toObject();
    for (auto it = disabled.begin(); it != disabled.end(); ++it) {
        look.palette.setColor(QPalette::Disabled, roleByName(path, it.key()), colorByName(path, it.key(), it.value()));
    }

    const QJsonObject menus = root.value(QLatin1String("menus")).toObject();
    if (!menus.isEmpty()) {
        QPalette menuPalette = look.palette;
        for (auto it = menus.begin(); it != menus.end(); ++it)
            menuPalette.setColor(roleByName(path, it.key()), colorByName(path, it.key(), it.value()));
        look.menuPalette = menuPalette;
    }

    look.toolTipPalette = look.palette;
    look.styleSheet = root.value(QLatin1String("styleSheet")).toString();
    return look;
}

void captureOnce()
{
    if (!systemLook().captured)
        captureSystemLook();
}

void applyLook(const Look &look)
{
    // With an application style sheet in force, QApplication::style() is the sheet's wrapper and
    // its name says nothing about the style beneath; drop the sheet first so the name is the real one.
    if (!qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(QString());

    // Switching the style repolishes every widget, so only do it when the style changes.
    if (QApplication::style()->name().compare(look.styleName, Qt::CaseInsensitive) != 0) {
        if (QStyle *style = QStyleFactory::create(look.styleName))
            QApplication::setStyle(style);
    }

    // The palette goes last: QApplication::setStyle() may have touched it. Setting it drops
    // the palette of menus of the previous look; a look with one of its own sets it after.
    QApplication::setPalette(look.palette);
    if (look.menuPalette)
        QApplication::setPalette(*look.menuPalette, "QMenu");
    // Qt hands the new palette to the open windows through the event queue. Deliver it now, so
    // that every window, dialog and message box carries it when we return, also to code that
    // reads widget colours right after the switch.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    // Tool tips keep the palette the platform gave them at start-up, whatever the application
    // palette is, so they are set on their own.
    QToolTip::setPalette(look.toolTipPalette);

    if (!look.styleSheet.isEmpty())
        qApp->setStyleSheet(look.styleSheet);
}

} // namespace

void initResources()
{
    static std::once_flag once;
    std::call_once(once, registerStyleResources);
}

void captureSystemLook()
{
    // Only the look from before any style was applied is the system look; a program started
    // again in the same process (as the tests do) finds one of our styles in force.
    if (systemLook().captured)
        return;
    Look &look = systemLook().look;
    look.styleName = QApplication::style()->name();
    look.palette = withReadableSelection(QApplication::palette());
    look.toolTipPalette = QToolTip::palette();
    look.styleSheet.clear(); // the system look is the plain style, without any sheet
    systemLook().captured = true;
}

QStringList registeredStyleNames()
{
    QStringList names;
    for (const StyleEntry &entry : styleTable())
        names.append(entry.name);
    return names;
}

void activateStyle(const QString &name)
{
    initResources();
    const StyleEntry *entry = findStyle(name);
    if (!entry)
        throw Failure(QStringLiteral("Stil '%1' nicht gefunden").arg(name));

    // The system look must be known before the first of our own looks replaces it.
    captureOnce();

    // Load before applying: a broken file leaves the application as it was.
    const Look look = entry->file.isEmpty() ? systemLook().look : loadLook(entry->file);
    applyLook(look);
}

int iconSetFor(const QString &styleName)
{
    const QString name = styleName.toLower();
    if (name == QLatin1String("carbon") || name == QLatin1String("metropolis ui dark")
        || name == QLatin1String("metropolis ui blue")) {
        return 0;
    }
    if (name == QLatin1String("windows") || name == QLatin1String("iceberg classico")
        || name == QLatin1String("aqua light slate") || name == QLatin1String("light")
        || name == QLatin1String("emerald light slate")) {
        return 1;
    }
    return -1;
}

namespace {

// Qt's SVG icon reads and checks the whole drawing when the icon is made and reads it again
// when it is first drawn; most of the program's icons sit on pages and dialogs that are not
// shown at start-up. This engine makes the SVG icon only when a picture is first asked for
// and draws exactly what that icon draws: it sizes and paints the way Qt's SVG engine does.
//
// The pictures of the first frame (the buttons' icons, the window icon at the sizes an X11
// window asks for) were drawn from the same files by the same renderer when the program was
// built; those sizes are handed out from the compiled pixels, so that start-up neither loads
// the SVG icon plugin nor reads a drawing. Every other size still comes from the SVG.
class DeferredSvgEngine final : public QIconEngine {
public:
    explicit DeferredSvgEngine(QString path) : m_path(std::move(path)) { }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (const QPixmap compiled = compiledPixmap(size, mode); !compiled.isNull())
            return compiled;
        if (m_svg.isNull())
            m_svg = QIcon(m_path);
        // Device pixel ratio 1: the SVG engine's own pixmap at exactly this size.
        return m_svg.pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = pixmap(size, mode, state);
        return drawn.isNull() ? QSize() : drawn.size();
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QIconEngine *clone() const override { return new DeferredSvgEngine(*this); }
    QString key() const override { return QStringLiteral("svg"); }

private:
    // The compiled picture for a square pixmap of this many device pixels, or a null pixmap
    // when none was compiled. The SVG icon draws one file for every mode and state, so the
    // state does not matter here either.
    QPixmap compiledPixmap(const QSize &size, QIcon::Mode mode)
    {
        if (size.width() != size.height())
            return QPixmap();
        const QPixmap normal = compiledNormal(size.width());
        if (normal.isNull() || mode == QIcon::Normal || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return normal;
        // What Qt's SVG engine does for a mode it has no drawing of: the application's style
        // makes the picture from the Normal one, with the application palette. Made anew each
        // time, so that it follows a change of style or palette.
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, normal, &option);
        return generated.isNull() ? normal : generated;
    }

    QPixmap compiledNormal(int side)
    {
        for (const auto &[madeSide, pixmap] : m_normal) {
            if (madeSide == side)
                return pixmap;
        }
        const IconRaster *raster = findRaster(side);
        if (!raster)
            return QPixmap();
        // The pixels are constant and live as long as the program: wrapped, not copied.
        const QImage image(reinterpret_cast<const uchar *>(raster->pixels), raster->width, raster->height,
            raster->width * int(sizeof(quint32)), QImage::Format_ARGB32_Premultiplied);
        return m_normal.emplace_back(side, QPixmap::fromImage(image)).second;
    }

    const IconRaster *findRaster(int side) const
    {
        for (const IconRaster &raster : iconRasters()) {
            if (raster.size == side && QStringView(raster.path) == m_path)
                return &raster;
        }
        return nullptr;
    }

    QString m_path;
    QIcon m_svg;
    std::vector<std::pair<int, QPixmap>> m_normal; // made from the compiled pixels, by size
};

} // namespace

QIcon svgIcon(const QString &path)
{
    return QIcon(new DeferredSvgEngine(path));
}

QIcon icon(const QString &pictureName)
{
    // The windows ask for the same pictures again whenever the icon set is applied; every
    // picture is made once and then shared, together with the pixmaps already drawn from it.
    static QHash<QString, QIcon> made;
    if (const auto found = made.constFind(pictureName); found != made.cend())
        return *found;
    initResources();
    const QString path = QStringLiteral(":/icons/%1.svg").arg(pictureName);
    if (!QFile::exists(path))
        return QIcon();
    return *made.insert(pictureName, svgIcon(path));
}

} // namespace styles
