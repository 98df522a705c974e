/*
 * Gives the computer name and IPv4 address recorded at sign-in, from the Windows API on Windows
 * and from the host name and network interfaces elsewhere.
 */
#include "core/MachineInfo.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace MachineInfo {

namespace {
    constexpr int NetBiosNameLength = 15;
} // namespace

QString computerName()
{
#ifdef Q_OS_WIN
    char buffer[NetBiosNameLength + 1] = {};
    // size goes in as the buffer length and comes back as the name's length without its
    // terminator, so only the name is decoded.
    DWORD size = sizeof buffer;
    if (!GetComputerNameA(buffer, &size))
        return QString();
    return QString::fromLocal8Bit(buffer, int(size));
#else
    // A NetBIOS name is the host's first label in upper case, cut to 15 characters.
    const QString host = QSysInfo::machineHostName().section('.', 0, 0).trimmed();
    return host.left(NetBiosNameLength).toUpper();
#endif
}

QString localIpAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace MachineInfo
