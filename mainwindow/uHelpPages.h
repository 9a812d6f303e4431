#pragma once
// Where the help pages are: one folder per language (help/arabic/, help/english/, ...) beside the
// program, in the program's data folder, or in the installed data folder (share/veroq/help).

#include <QString>
#include <QStringList>

// The folders holding the language folders of the help pages, in the order they are searched.
QStringList HelpFolders();

// The page FileName for Language (a language name such as "Arabic"; case does not matter), else
// the English page; empty when neither exists in any of Folders.
QString FindHelpPage(const QString& FileName, const QString& Language, const QStringList& Folders = HelpFolders());
