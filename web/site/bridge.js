// The one importer of the core module: loads it once and hands out the
// session and the captions. Bytes cross as copies; the page holds one C++
// object, the session, for as long as it is open.

let loading = null;

/** The core module, loaded once (a cached promise). */
export function loadCore() {
  if (!loading) loading = import('./core.mjs').then((m) => m.default());
  return loading;
}

export const Language = Object.freeze({ English: 1, Chinese: 2 });

/** Transfer kinds as the core numbers them. */
export const Transfer = Object.freeze({ ReadAll: 1, WriteAll: 2, ReadInformation: 3, BandCheck: 6, CompareRead: 21 });

/** Answers as the core numbers them. */
export const Answer = Object.freeze({ Ok: 0, Cancel: 1, Yes: 2, No: 3, Retry: 4 });

/** How a transfer ended (TransferResult.outcome). */
export const Outcome = Object.freeze({ Completed: 0, Failed: 1, Declined: 2, PortError: 3 });

/** The page's own questions (session.question(which, value)), as the core numbers them. */
export const Question = Object.freeze({
  StopHalfWritten: 0, WriteStoppedPartly: 1, ClearAllData: 2, SavePrompt: 3, OverwriteFile: 4, ProcedureError: 5,
});

/** Why the port could not be opened, as the core takes it. */
export const PortProblem = Object.freeze({ None: 0, InUse: 1, Missing: 2, Rejected: 3, Other: 4 });

/** A new session: the installation the core reads lies at /zt inside the module. */
export async function openSession(language) {
  const core = await loadCore();
  return { core, session: new core.WebSession('/zt', language) };
}
