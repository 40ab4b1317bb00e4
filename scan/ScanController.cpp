#include "scan/ScanController.h"

ScanController::ScanController(Workspace &ws, QObject *parent)
    : QObject(parent)
    , m_ws(ws)
{
}
