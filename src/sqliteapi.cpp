#include "sqliteapi.h"

#include "calc/failure.h"

#include <QString>

#include <dlfcn.h>

namespace {

// The library's own calls to its own functions are bound to itself first (RTLD_DEEPBIND), not
// looked up in every library the process has loaded by then, Qt's plugins among them: that
// made loading it nearly three times as slow as linking it. The sanitizers' run-time libraries refuse
// such a library, since its calls would bypass their own malloc; under them it is bound as usual.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kOwnCallsFirst = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr int kOwnCallsFirst = 0;
#else
constexpr int kOwnCallsFirst = RTLD_DEEPBIND;
#endif
#else
constexpr int kOwnCallsFirst = RTLD_DEEPBIND;
#endif

struct LoadedLibrary {
    SqliteApi api{};
    QString error;
};

LoadedLibrary load()
{
    LoadedLibrary loaded;
    // Never unloaded: the functions stay valid until the process ends.
    void *library = dlopen(VELMAR_SQLITE_LIBRARY, RTLD_NOW | RTLD_LOCAL | kOwnCallsFirst);
    if (!library) {
        loaded.error = QString::fromLocal8Bit(dlerror());
        return loaded;
    }
    auto resolve = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function && loaded.error.isEmpty())
            loaded.error = QStringLiteral("%1: %2 fehlt")
                               .arg(QString::fromUtf8(VELMAR_SQLITE_LIBRARY), QString::fromLatin1(name));
    };
#define VELMAR_RESOLVE(name) resolve(loaded.api.name, "sqlite3_" #name)
    VELMAR_RESOLVE(initialize);
    VELMAR_RESOLVE(open_v2);
    VELMAR_RESOLVE(close_v2);
    VELMAR_RESOLVE(busy_timeout);
    VELMAR_RESOLVE(errmsg);
    VELMAR_RESOLVE(prepare_v2);
    VELMAR_RESOLVE(finalize);
    VELMAR_RESOLVE(bind_parameter_count);
    VELMAR_RESOLVE(bind_text);
    VELMAR_RESOLVE(step);
    VELMAR_RESOLVE(column_count);
    VELMAR_RESOLVE(column_name);
    VELMAR_RESOLVE(column_type);
    VELMAR_RESOLVE(column_int64);
    VELMAR_RESOLVE(column_double);
    VELMAR_RESOLVE(column_text);
    VELMAR_RESOLVE(column_bytes);
#undef VELMAR_RESOLVE
    return loaded;
}

const LoadedLibrary &library()
{
    static const LoadedLibrary loaded = load();
    return loaded;
}

} // namespace

const SqliteApi &sqlite()
{
    const LoadedLibrary &loaded = library();
    if (!loaded.error.isEmpty())
        throw Failure(loaded.error);
    return loaded.api;
}

const SqliteApi *sqliteIfLoadable()
{
    const LoadedLibrary &loaded = library();
    return loaded.error.isEmpty() ? &loaded.api : nullptr;
}
