#pragma once

#include <QString>

// What the sign-in records about the machine it runs on.
namespace MachineInfo {
// The NetBIOS-style computer name: at most 15 characters; empty text when the system gives none.
QString computerName();
// The first IPv4 address of an interface that is up, other than loopback; "127.0.0.1" when there is none.
QString localIpAddress();
} // namespace MachineInfo
