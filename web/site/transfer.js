// One radio transfer: the core decides every step, this module carries its
// actions out. Bytes that arrive go to the core as they come; the core's
// "start the reply timer" is one setTimeout that tells the core the time is
// up, and no other timer or poll runs; a question waits for its dialog
// without holding anything up.

import { Answer, Outcome, PortProblem, Question, Transfer } from './bridge.js';
import * as history from './history.js';
import { ask } from './prompt.js';

/**
 * Runs a transfer of `kind` on the cable's port and resolves with the core's
 * result (and `writeReached`, the percent a write got to) once it is over
 * and what it left in the history is kept; null when no port was chosen.
 * An entry the core hands over is kept before the bytes after it go out: a
 * write in progress is in the history before its first block reaches the
 * radio. A browser that keeps nothing (a private window without storage)
 * loses only the history.
 *   progress: { show(kind), set(percent), verifying(), hide(), documentChanged(), onCancel }
 */
export async function runTransfer({ core, session, cable, kind, line, verify, progress }) {
  const port = await cable.choose();
  if (!port) return null;
  const options = core.portOptions(line.stopBits, 0, line.cable);
  const problem = await cable.openPort(port, options);

  return new Promise((resolve) => {
    let timer = null;
    let finished = false;
    let verifying = false;
    let writeReached = 0;
    const keeping = [];
    const held = [];

    const stopTimer = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    };
    const pump = () => {
      for (const action of session.takeActions()) carryOut(action);
    };
    const carryOut = (action) => {
      switch (action.type) {
        case 'send':
          cable.write(action.bytes);
          break;
        case 'startTimer':
          stopTimer();
          timer = setTimeout(() => {
            timer = null;
            session.timedOut();
            pump();
          }, action.number);
          break;
        case 'stopTimer':
          stopTimer();
          break;
        case 'ask':
          ask(action).then((answer) => {
            session.answer(answer);
            pump();
          });
          break;
        case 'running':
          progress.show(action.number);
          break;
        case 'progress':
          if (kind === Transfer.WriteAll && !verifying) writeReached = action.number;
          progress.set(action.number);
          break;
        case 'verifying':
          verifying = true;
          progress.verifying();
          break;
        case 'ending':
          progress.hide();
          break;
        case 'closePort':
          cable.close();
          break;
        case 'documentChanged':
          progress.documentChanged();
          break;
        case 'keep': {
          const stored = history.keep(action.entry, { inProgress: action.number === 1 })
            .then((handle) => held.push(handle))
            .catch((e) => console.error('the history could not keep an entry', e));
          keeping.push(stored);
          cable.after(() => stored);
          break;
        }
        case 'finished':
          stopTimer();
          finished = true;
          progress.hide();
          cable.onBytes = () => {};
          cable.onLost = () => {};
          progress.onCancel = null;
          cable.close()
            .then(() => Promise.all(keeping))
            .then(() => {
              for (const handle of held) handle.release();
              resolve({ ...session.result(), writeReached });
            });
          break;
        default:
          break;
      }
    };

    cable.onBytes = (bytes) => {
      if (finished) return;
      session.received(bytes);
      pump();
    };
    cable.onLost = () => {
      if (finished) return;
      session.lineLost();
      pump();
    };
    progress.onCancel = async () => {
      // Write blocks have gone out: stopping now leaves the radio half-written.
      if (kind === Transfer.WriteAll && !verifying && writeReached > 0) {
        if ((await ask(session.question(Question.StopHalfWritten, ''))) !== Answer.Yes || finished) return;
      }
      session.cancel();
      pump();
    };
    session.start(kind, line.stopBits, 0, line.cable, problem, kind === Transfer.WriteAll && verify);
    pump();
  });
}

export { Outcome, PortProblem };
