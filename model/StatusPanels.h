#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The texts of a status bar's panels, apart from the bar that shows them.
class StatusPanels : public QObject
{
    Q_OBJECT

public:
    explicit StatusPanels(int count, QObject *parent = nullptr)
        : QObject(parent)
        , m_texts(count)
    {
    }

    int count() const { return int(m_texts.size()); }
    QString text(int panel) const { return m_texts.value(panel); }
    void setText(int panel, const QString &text)
    {
        if (panel < 0 || panel >= count() || m_texts[panel] == text)
            return;
        m_texts[panel] = text;
        Q_EMIT textChanged(panel, text);
    }

Q_SIGNALS:
    void textChanged(int panel, const QString &text);

private:
    QList<QString> m_texts;
};
