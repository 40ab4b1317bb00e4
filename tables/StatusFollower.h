#pragma once

#include <QObject>

class Workspace;

// Keeps the status bar's texts true: whenever any of the four tables changes
// (rows added, removed, rewritten or reset), the summary is written again
// from the data, once per turn of the event loop however many changes came
// in it. Callers that need the texts at once still call
// StatusSummary::showStatus themselves.
class StatusFollower : public QObject
{
    Q_OBJECT

public:
    explicit StatusFollower(Workspace &ws, QObject *parent = nullptr);

    // True while a rewrite waits for the event loop.
    bool pending() const { return m_pending; }

private:
    void changed();
    void rewrite();

    Workspace &m_ws;
    bool m_pending = false;
};
