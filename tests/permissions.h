#pragma once

// Whether file permissions stop this test program from reading or writing. They do not for
// root, and they do not on Windows, where a folder has no write permission at all (its
// read-only flag means nothing to the files made in it) and a file cannot be made unreadable
// through Qt. Tests of read-only folders and unreadable files are skipped there.

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

inline bool permissionsBind()
{
#ifdef Q_OS_WIN
    return false;
#else
    return geteuid() != 0;
#endif
}
