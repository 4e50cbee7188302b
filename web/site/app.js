// The page: loads the core, shows the document, wires the commands. The
// work is the core's; the modules around do one thing each: port.js the
// serial port, transfer.js a transfer's steps, prompt.js the dialogs,
// grid.js the channels, files.js the files, windows.js the other windows.

import { Answer, Language, Outcome, Question, Transfer, openSession } from './bridge.js';
import { DataFiles, download } from './files.js';
import { ChannelGrid } from './grid.js';
import * as history from './history.js';
import { showHistory } from './history_window.js';
import { CablePort } from './port.js';
import { ask, setDialogTitle, tellAll } from './prompt.js';
import { runTransfer } from './transfer.js';
import {
  ProgressWindow, showComparison, showEmbeddedMessage, showImportGroup, showLocalInformation, showOptionFeatures,
  showPortWindow,
} from './windows.js';

const kStore = 'zt640hn.';

function stored(key, fallback) {
  try {
    const value = localStorage.getItem(kStore + key);
    return value === null ? fallback : JSON.parse(value);
  } catch (e) {
    return fallback;
  }
}

function keep(key, value) {
  try {
    localStorage.setItem(kStore + key, JSON.stringify(value));
  } catch (e) {
    // Private windows may keep nothing; the choice holds for this visit.
  }
}

/** ?lang=zh|en for this visit, else the choice kept, else the browser's language. */
function startLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  if (asked === 'zh') return Language.Chinese;
  if (asked === 'en') return Language.English;
  const kept = stored('language', null);
  if (kept === Language.Chinese || kept === Language.English) return kept;
  return (navigator.language || '').toLowerCase().startsWith('zh') ? Language.Chinese : Language.English;
}

async function main() {
  const { core, session } = await openSession(startLanguage());
  const cable = new CablePort(navigator.serial);
  const files = new DataFiles(session);
  let captions = core.captions(session.language());
  let line = { cable: stored('cable', 0), stopBits: stored('stopBits', 1) };
  let busy = false;

  const verify = document.getElementById('verify');
  verify.checked = stored('verifyAfterWrite', false);
  verify.addEventListener('change', () => keep('verifyAfterWrite', verify.checked));

  const grid = new ChannelGrid({
    session,
    onStore: async (n, code, value) => {
      const created = session.store(n, code, value) && code === 1;
      grid.showRow(n);
      // A channel made or deleted changes the emergency channel's list.
      if (created) grid.showEmergency();
      showState();
      await tellAll(session.takeNotices());
      grid.showRow(n);
    },
    afterChange: async () => {
      showDocument();
      await tellAll(session.takeNotices());
      showDocument();
    },
    onBand: async (index) => {
      if ((await ask(session.question(Question.ClearAllData, ''))) === Answer.Ok && session.changeBand(index)) {
        files.forget();
      }
      showDocument();
    },
  });
  const progress = new ProgressWindow(() => captions);
  progress.onDocumentChanged = () => showDocument();

  async function showState() {
    const title = session.title();
    document.getElementById('title').textContent = title;
    document.title = (session.modified() ? '*' : '') + title;
    document.getElementById('status-file').textContent = `${captions.fileName}: ${session.fileName()}`;
    const mark = document.getElementById('status-modified');
    mark.textContent = session.modified() ? captions.modified : '';
    mark.title = session.modified() ? captions.modifiedTip : '';
    command('undo').disabled = busy || !session.canUndo();
    command('redo').disabled = busy || !session.canRedo();
    command('undo').title = session.undoText(false);
    command('redo').title = session.undoText(true);
    const known = cable.available() ? await cable.remembered() : null;
    document.getElementById('status-port').textContent = known ? captions.portChosen : '';
  }

  function showDocument() {
    grid.show();
    showState();
  }

  function applyCaptions() {
    captions = core.captions(session.language());
    setDialogTitle(captions.title);
    document.documentElement.lang = session.language() === Language.Chinese ? 'zh' : 'en';
    for (const el of document.querySelectorAll('[data-caption]')) el.textContent = captions[el.dataset.caption];
    document.getElementById('language').value = String(session.language());
    grid.setCaptions(captions);
    showState();
  }

  function command(name) { return document.querySelector(`[data-command="${name}"]`); }

  function setBusy(running) {
    busy = running;
    for (const b of document.querySelectorAll('[data-command]')) b.disabled = running;
    // The document stays as it is while the radio is being talked to.
    document.getElementById('channels').inert = running;
    document.getElementById('language').disabled = running;
    verify.disabled = running;
    if (!cable.available()) for (const b of document.querySelectorAll('button.radio')) b.disabled = true;
    if (!running) showState();
  }

  const kCancelled = {
    [Transfer.ReadAll]: 'readCancelled',
    [Transfer.CompareRead]: 'compareCancelled',
    [Transfer.WriteAll]: 'writeCancelled',
    [Transfer.BandCheck]: 'bandCheckCancelled',
    [Transfer.ReadInformation]: 'informationCancelled',
  };

  /** A radio transfer; what it leaves in the history is kept as it goes (transfer.js). */
  async function transfer(kind) {
    if (busy) return null;
    setBusy(true);
    note('');
    try {
      const result = await runTransfer({
        core, session, cable, kind, line, verify: verify.checked, progress,
      });
      if (result && (result.cancelled || result.outcome === Outcome.Declined)) note(captions[kCancelled[kind]]);
      return result;
    } finally {
      setBusy(false);
      showDocument();
    }
  }

  /**
   * The radio on the cable says who it is (an information read that shows
   * nothing); its serial number, empty when it gives none, or null when
   * the read did not complete (it said why).
   */
  async function radioOnCable() {
    const result = await transfer(Transfer.ReadInformation);
    return result && result.outcome === Outcome.Completed ? session.informationSerial() : null;
  }

  /** Before an entry's image goes into the radio or is compared with it: the same radio, or asked. */
  async function sameRadioOrAgreed(entry, writing) {
    const onCable = await radioOnCable();
    if (onCable === null) return false;
    const question = session.otherRadioQuestion(writing, JSON.stringify(entry), onCable);
    return !question || (await ask(question)) === Answer.Yes;
  }

  /** A list's text into the group chosen, the group shown proposed. */
  async function importList(bytes, name) {
    // A file that is no channel list says so without asking for a group.
    if (!session.isChannelList(bytes)) {
      session.importCsv(bytes, session.group());
      return;
    }
    const chosen = await showImportGroup({
      captions,
      title: captions.importChannelsTitle,
      fileName: name,
      group: session.group(),
      replaces: (group) => session.importReplaces(bytes, group),
    });
    if (chosen) session.importCsv(bytes, chosen.group);
  }

  /** The status bar's note on the last command ("Write to radio cancelled."). */
  function note(text) { document.getElementById('status-note').textContent = text; }

  /** A modified document is offered a save first; false when the person cancelled. */
  async function offerSave() {
    if (!session.modified()) return true;
    const answer = await ask(session.question(Question.SavePrompt, ''));
    if (answer === Answer.No) return true;
    if (answer !== Answer.Yes) return false;
    const saved = await files.save();
    await tellAll(session.takeNotices());
    showState();
    return saved;
  }

  const commands = {
    async new() {
      if ((await ask(session.question(Question.ClearAllData, ''))) !== Answer.Ok) return;
      session.newDocument();
      files.forget();
      showDocument();
    },
    async open() {
      if (!(await offerSave())) return;
      const opened = await files.open();
      await tellAll(session.takeNotices());
      if (opened) showDocument();
    },
    async save() {
      await files.save();
      await tellAll(session.takeNotices());
      showState();
    },
    async saveAs() {
      await files.saveAs();
      await tellAll(session.takeNotices());
      showState();
    },
    async compareWithFile() {
      const comparison = await files.compare();
      await tellAll(session.takeNotices());
      if (comparison) await showComparison({ captions, comparison });
    },
    async compareWithRadio() {
      const result = await transfer(Transfer.CompareRead);
      if (result && result.outcome === Outcome.Completed) {
        await showComparison({ captions, comparison: session.radioComparison('') });
      }
    },
    async history() {
      // Writes whose page went away are completed as failed first: their radio counts as half-written.
      await history.closeAbandoned((text) => session.abandonedEntry(text)).catch(() => 0);
      const kept = await history.entries().catch(() => []);
      // The window needs no images: the core reads the rest.
      const view = session.historyView(kept.map((e) => JSON.stringify({ ...e, image: null })));
      const imageOf = (entry) => session.historyImage(JSON.stringify(entry));
      await showHistory({
        captions,
        entries: kept,
        view,
        actions: {
          open: async (entry) => {
            if (!(await offerSave())) return;
            session.openHistoryImage(imageOf(entry));
            files.forget();
            showDocument();
          },
          compare: async (entry) => {
            const comparison = session.compareWith(imageOf(entry), `${entry.time}.img`);
            await tellAll(session.takeNotices());
            if (comparison) await showComparison({ captions, comparison });
          },
          compareRadio: async (entry) => {
            if (!(await sameRadioOrAgreed(entry, false))) return;
            const result = await transfer(Transfer.CompareRead);
            if (result && result.outcome === Outcome.Completed) {
              await showComparison({ captions, comparison: session.radioComparison(imageOf(entry)) });
            }
          },
          write: async (entry) => {
            if (!(await sameRadioOrAgreed(entry, true))) return;
            // The write-back is the usual write of what the entry holds, with its question.
            if (!(await offerSave())) return;
            session.openHistoryImage(imageOf(entry));
            files.forget();
            showDocument();
            await commands.write();
          },
          exportImage: (entry) => {
            const name = `${entry.serial || 'radio'}-${entry.time.replace(/[:]/g, '')}.img`;
            download(imageOf(entry), name);
          },
          exportAll: () => {
            const text = `${JSON.stringify({ entries: kept }, null, 1)}\n`;
            download(new TextEncoder().encode(text), 'zt640hn-history.json');
          },
          importAll: () => commands.importHistory(),
        },
      });
    },
    async importHistory() {
      const picked = await files.pickText('json');
      if (!picked) return;
      const texts = session.historyFileEntries(new TextDecoder().decode(picked.bytes));
      if (!texts) {
        await ask(session.message(captions.notAHistory, true));
        return;
      }
      const { added, already } = await history.importEntries(texts);
      await ask(session.message(captions.historyImported.replace('%1', String(added)).replace('%2', String(already)), false));
    },
    async importChannels() {
      const picked = await files.pickText('csv');
      if (!picked) return;
      await importList(picked.bytes, picked.name);
      await tellAll(session.takeNotices());
      showDocument();
    },
    async importReadyList() {
      const lists = session.readyLists();
      const chosen = await showImportGroup({
        captions,
        title: captions.readyListTitle,
        lists,
        group: session.group(),
        replaces: (group) => captions.listReplacesGroup.replace('%1', 'ABCDEF'[group]),
      });
      if (chosen) session.importReadyList(chosen.list, chosen.group);
      await tellAll(session.takeNotices());
      showDocument();
    },
    async exportChannels() {
      await files.exportChannels();
      await tellAll(session.takeNotices());
    },
    async undo() { if (session.undo()) showDocument(); },
    async redo() { if (session.redo()) showDocument(); },
    async read() {
      const result = await transfer(Transfer.ReadAll);
      if (result && result.documentReplaced) files.forget();
    },
    async write() {
      const result = await transfer(Transfer.WriteAll);
      // A write that stopped after some of its blocks went out is offered again.
      if (result && result.outcome !== Outcome.Completed && result.writeReached > 0) {
        const again = session.question(Question.WriteStoppedPartly, String(result.writeReached));
        if ((await ask(again)) === Answer.Yes) await commands.write();
      }
    },
    async bandCheck() { await transfer(Transfer.BandCheck); },
    async optionFeatures() {
      await showOptionFeatures({
        captions,
        controls: session.options(),
        store: async (control, value) => {
          session.storeOption(control.check, control.id, value);
          showState();
          // A box shows what the document holds (the last mode stays enabled).
          const now = session.options().find((o) => o.check === control.check && o.id === control.id);
          return now.shown === 1;
        },
      });
      showState();
    },
    async localInformation() {
      await showLocalInformation({
        captions,
        lines: [session.localLine(1), session.localLine(2)],
        store: async (line, text) => {
          session.setLocalLine(line, text);
          showState();
          await tellAll(session.takeNotices());
          return session.localLine(line);
        },
      });
    },
    async embeddedMessage() {
      const result = await transfer(Transfer.ReadInformation);
      if (result && result.outcome === Outcome.Completed) {
        await showEmbeddedMessage({ captions, fields: session.information() });
      }
    },
    async port() {
      const chosen = await showPortWindow({
        captions,
        line,
        chosen: !!(await cable.remembered()),
        onChoose: async () => !!(await cable.choose({ ask: true })),
        onForget: () => cable.forget(),
      });
      if (chosen) {
        line = chosen;
        keep('cable', line.cable);
        keep('stopBits', line.stopBits);
      }
      showState();
    },
  };

  /**
   * Runs a command; an unexpected failure inside it (a file the browser
   * could not write) is shown naming the command, and the page goes on.
   */
  function run(name) {
    commands[name]().catch((e) => {
      console.error(e);
      ask(session.question(Question.ProcedureError, `page_${name}_Error`));
    });
  }

  for (const b of document.querySelectorAll('[data-command]')) {
    b.addEventListener('click', () => run(b.dataset.command));
  }
  document.getElementById('language').addEventListener('change', (e) => {
    const language = Number(e.target.value);
    keep('language', language);
    session.setLanguage(language);
    applyCaptions();
  });
  if (!cable.available()) document.getElementById('no-serial').hidden = false;
  setBusy(false);
  // Leaving during a write would leave the radio half-written, and leaving
  // a modified document loses its changes: the browser asks first, in its words.
  window.addEventListener('beforeunload', (e) => {
    if ((session.busy() && session.kind() === Transfer.WriteAll) || session.modified()) {
      e.preventDefault();
      e.returnValue = session.busy() ? captions.leaveDuringWrite : captions.modifiedTip;
    }
  });
  document.addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || busy) return;
    const key = e.key.toLowerCase();
    const name = { n: 'new', o: 'open', s: 'save', z: e.shiftKey ? 'redo' : 'undo', y: 'redo' }[key];
    if (!name || document.querySelector('.dialog')) return;
    e.preventDefault();
    run(name);
  });

  applyCaptions();
  // Writes of an earlier visit that ended with their page are completed as failed.
  await history.closeAbandoned((text) => session.abandonedEntry(text)).catch(() => 0);
  document.body.dataset.ready = 'true';
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}

main();
