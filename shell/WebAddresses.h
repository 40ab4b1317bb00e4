#pragma once

#include <QString>

// Every web address the program opens, and the names shown for the two
// extension-reference sites, kept in this one place. Each reference root
// ends in "/" so that the page path can follow it directly.
namespace WebAddresses {

// First reference site: root + "extension/" + extension.
inline const QString ReferenceSite1Root = QStringLiteral("https://fileinfo.com/");
inline const QString ReferenceSite1Name = QStringLiteral("FileInfo.com");

// Second reference site: root + extension + "-file-extension".
inline const QString ReferenceSite2Root = QStringLiteral("https://www.file-extensions.org/");
inline const QString ReferenceSite2Name = QStringLiteral("File-Extensions.org");

// The on-line help page and the maker's product page, with the short form of
// the latter that the About window shows.
inline const QString OnlineHelp = QStringLiteral("https://quorvex.github.io/help/");
inline const QString ProductPage = QStringLiteral("https://quorvex.github.io/");
inline const QString ProductPageCaption = QStringLiteral("quorvex.github.io");

} // namespace WebAddresses
