#pragma once

#include <QObject>

class Workspace;

// Owns the one live scanner and its hand-overs to the GUI thread.
class ScanController : public QObject
{
    Q_OBJECT

public:
    explicit ScanController(Workspace &ws, QObject *parent = nullptr);

private:
    Workspace &m_ws;
};
