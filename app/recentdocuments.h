#pragma once

#include "run/calibration.h"

#include <QString>
#include <QStringList>

// The documents last opened or saved, newest first, kept under [Recent] in
// the user's settings file for File > Open Recent, and the folder File >
// Open starts in.
class RecentDocuments
{
public:
    static constexpr int mostKept = 8;

    explicit RecentDocuments(QString path = userSettingsPath());

    QStringList documents() const;
    // The folder of the newest document; empty when none is kept.
    QString lastFolder() const;
    // Puts `document` first. A list is a convenience: one that cannot be
    // written is let go without a word.
    void add(const QString &document) const;
    void remove(const QString &document) const;

private:
    void store(const QStringList &documents) const;

    QString m_path;
};
