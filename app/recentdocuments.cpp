#include "recentdocuments.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString documentsKey = QStringLiteral("Recent/documents");

} // namespace

RecentDocuments::RecentDocuments(QString path) : m_path(std::move(path)) {}

QStringList RecentDocuments::documents() const
{
    QStringList documents =
        QSettings(m_path, QSettings::IniFormat).value(documentsKey).toStringList();
    // A settings file edited by hand holds what it holds: only paths, and few.
    documents.removeIf([](const QString &document) { return !QFileInfo(document).isAbsolute(); });
    return documents.mid(0, mostKept);
}

QString RecentDocuments::lastFolder() const
{
    const QStringList kept = documents();
    return kept.isEmpty() ? QString() : QFileInfo(kept.first()).absolutePath();
}

void RecentDocuments::add(const QString &document) const
{
    QStringList documents = this->documents();
    const QString path = QFileInfo(document).absoluteFilePath();
    documents.removeAll(path);
    documents.prepend(path);
    store(documents.mid(0, mostKept));
}

void RecentDocuments::remove(const QString &document) const
{
    QStringList documents = this->documents();
    documents.removeAll(document);
    store(documents);
}

void RecentDocuments::store(const QStringList &documents) const
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return;
    QSettings(m_path, QSettings::IniFormat).setValue(documentsKey, documents);
}
