#pragma once
// Asks whether a radio answers on a port, as the port doctor does: a band
// check with the port's own line settings and, when nothing answers, with
// the other settings the port search tries. No retries, no search, every
// question answered No: the probe only listens to what the radio says.
#include "document/session.h"
#include "ports/port_doctor.h"
#include "link/serial_trace.h"

#include <QString>

namespace zt::link {

/// Probes the radio on `device` (a path). `session`'s port settings are
/// the ones tried first; they are as they were when the probe returns.
/// Runs a local event loop until the radio answered or every setting was
/// tried; `otherSettings` false tries the port's own settings only.
ProbeOutcome probeRadio(Session& session, const QString& device, SerialTrace* trace = nullptr,
                        bool otherSettings = true);

} // namespace zt::link
