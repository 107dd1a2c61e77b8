/*
 * Supplies the version texts and the caption built on them. ProductVersion gets the raw version,
 * on Windows from the running executable's resource and elsewhere from ZORKAN_PRODUCT_VERSION, and
 * VersionTextOf gives it the form shown to the user. A version that cannot be had travels as an
 * empty string, not as an error.
 */
#include "platform/system/uVersion.h"

#ifdef Q_OS_WIN
#include <iterator>
#include <vector>
#include <windows.h>
#endif

#ifndef ZORKAN_PRODUCT_VERSION
#define ZORKAN_PRODUCT_VERSION ""
#endif

namespace zorkan {

QString ApplicationTitle() {
    return QStringLiteral("Зоркан Конфигуратор");
}

// " 1.14 " becomes "v.1.14"; blank text stays empty, so a lone "v." never appears.
QString VersionTextOf(const QString& productVersion) {
    const QString version = productVersion.trimmed();
    return version.isEmpty() ? QString() : QStringLiteral("v.") + version;
}

#ifdef Q_OS_WIN

QString ResourceProductVersion(const QString& file) {
    const std::wstring path = file.toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return {};
    // The first language and code page listed name the string table to read.
    void* translation = nullptr;
    UINT translationSize = 0;
    // The returned pointers lead into block, which must outlive them. The size check makes sure
    // that one whole pair of WORDs is there to read.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation,
                        &translationSize) ||
        translationSize < 2 * sizeof(WORD))
        return {};
    const WORD* pair = static_cast<const WORD*>(translation);
    wchar_t query[64];
    // Both halves are padded to four hex digits: 0x0409 and 0x04b0 give "040904b0".
    swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\ProductVersion", pair[0], pair[1]);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query, &value, &length) || length == 0)
        return {};
    const wchar_t* text = static_cast<const wchar_t*>(value);
    // The length may count the terminating null, so the text ends at the first null within it.
    return QString::fromWCharArray(text, int(wcsnlen(text, length)));
}

QString ProductVersion() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    // A truncated path comes back with the full buffer size as its length, hence >= and not only
    // zero.
    if (length == 0 || length >= std::size(path))
        return {};
    return ResourceProductVersion(QString::fromWCharArray(path, int(length)));
}

#else

// The same value is the ProductVersion of the Windows version resource.
QString ProductVersion() {
    return QString::fromUtf8(ZORKAN_PRODUCT_VERSION);
}

#endif

QString ProductVersionText() {
    return VersionTextOf(ProductVersion());
}

QString MainCaption(const QString& versionText) {
    return ApplicationTitle() + QLatin1Char(' ') + versionText;
}

} // namespace zorkan
