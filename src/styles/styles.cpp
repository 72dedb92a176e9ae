#include "styles.h"

#include "calc/failure.h"
#include "styles/focusmark.h"
#include "styles/pictures.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMetaEnum>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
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
    // Light pictures on the dark styles, dark ones on the light styles; none keeps the icons shown.
    std::optional<IconSet> icons;
};

// Menu order of the "&Farben" menu.
const std::array<StyleEntry, 9> &styleTable()
{
    static const std::array<StyleEntry, 9> table = { {
        { QStringLiteral("Windows"), QString(), IconSet::Dark },
        { QStringLiteral("Metropolis UI Dark"), QStringLiteral(":/styles/metropolis-ui-dark.json"), IconSet::Light },
        { QStringLiteral("Iceberg Classico"), QStringLiteral(":/styles/iceberg-classico.json"), IconSet::Dark },
        { QStringLiteral("Aqua Light Slate"), QStringLiteral(":/styles/aqua-light-slate.json"), IconSet::Dark },
        { QStringLiteral("Silver"), QStringLiteral(":/styles/silver.json"), std::nullopt },
        { QStringLiteral("Carbon"), QStringLiteral(":/styles/carbon.json"), IconSet::Light },
        { QStringLiteral("Metropolis UI Blue"), QStringLiteral(":/styles/metropolis-ui-blue.json"), IconSet::Light },
        { QStringLiteral("Light"), QStringLiteral(":/styles/light.json"), IconSet::Dark },
        { QStringLiteral("Emerald Light Slate"), QStringLiteral(":/styles/emerald-light-slate.json"), IconSet::Dark },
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
    // Every colour set explicitly: a colour the platform's palette leaves unset would, when the
    // system look comes back, keep the colour of the look before (so on Windows).
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = static_cast<QPalette::ColorGroup>(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (role != QPalette::NoRole)
                look.palette.setBrush(group, role, look.palette.brush(group, role));
        }
    }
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

std::optional<IconSet> iconSetFor(const QString &styleName)
{
    const StyleEntry *entry = findStyle(styleName);
    return entry ? entry->icons : std::nullopt;
}

QIcon icon(const QString &pictureName)
{
    // The windows ask for the same pictures again whenever the icon set is applied; every
    // picture is made once and then shared, together with the pixmaps already drawn from it.
    static QHash<QString, QIcon> made;
    if (const auto found = made.constFind(pictureName); found != made.cend())
        return *found;
    QIcon picture;
    // Every size drawn at build time; the icon scales the nearest one for other sizes. The
    // pixels are constant and live as long as the program: wrapped, not copied, until the
    // pixmap is made.
    for (const Picture &drawn : pictures()) {
        if (QStringView(drawn.name) != pictureName)
            continue;
        const QImage image(reinterpret_cast<const uchar *>(drawn.pixels), drawn.size, drawn.size,
            drawn.size * int(sizeof(quint32)), QImage::Format_ARGB32_Premultiplied);
        picture.addPixmap(QPixmap::fromImage(image));
    }
    if (picture.isNull())
        return picture;
    return *made.insert(pictureName, picture);
}

QPalette readOnlyLook(const QPalette &app, const QPalette &current)
{
    QPalette result = current;
    const QColor text = app.color(QPalette::Active, QPalette::Text);
    const QColor base = app.color(QPalette::Disabled, QPalette::Base);
    const QColor readable = QColor::fromRgbF(text.redF() * 0.8f + base.redF() * 0.2f,
        text.greenF() * 0.8f + base.greenF() * 0.2f, text.blueF() * 0.8f + base.blueF() * 0.2f);
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        if (role == QPalette::NoRole || role == QPalette::Highlight || role == QPalette::HighlightedText)
            continue;
        const QBrush disabled = app.brush(QPalette::Disabled, role);
        result.setBrush(QPalette::Active, role, disabled);
        result.setBrush(QPalette::Inactive, role, disabled);
    }
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        result.setColor(group, QPalette::Text, readable);
    return result;
}

} // namespace styles
