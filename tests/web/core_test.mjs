// The core module of the site alone, under node: what the page relies on
// from the bridge (files, cells, undo, the transfer's actions and its
// questions), without a browser. ZT_WEB_SITE names the built site.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

const site = process.env.ZT_WEB_SITE || '';
if (!existsSync(join(site, 'core.wasm'))) {
  console.log(`# skipped: no site in ${site} (bash tools/web --build-only builds it)`);
  process.exit(77);
}

const Answer = { Ok: 0, Cancel: 1, Yes: 2, No: 3, Retry: 4 };
const Kind = { ReadAll: 1, WriteAll: 2, ReadInformation: 3 };
const PROGRAM = [...'PROGRAM'].map((c) => c.charCodeAt(0));
// 'P', model "6351", three bytes, firmware "V310", two bytes.
const IDENTIFICATION = [0x50, ...[...'6351'].map((c) => c.charCodeAt(0)), 0, 0, 0, ...[...'V310'].map((c) => c.charCodeAt(0)), 0, 0];

let core;
before(async () => {
  const { default: loadCore } = await import(join(site, 'core.mjs'));
  // The module fetches its wasm beside it; node is given the bytes.
  core = await loadCore({ wasmBinary: readFileSync(join(site, 'core.wasm')) });
});

const session = (language = 1) => new core.WebSession('/zt', language);
const sends = (actions) => actions.filter((a) => a.type === 'send').map((a) => [...a.bytes]);
const asks = (actions) => actions.filter((a) => a.type === 'ask');

describe('files', () => {
  test('a saved document opens again as it was, byte for byte', () => {
    const s = session();
    assert.ok(s.store(5, 1, '29.6'));
    const saved = s.save('club.dat');
    assert.equal(saved.length, 14536);
    // Until the bytes reached their file the document is what it was.
    assert.equal(s.modified(), true);
    assert.equal(s.fileName(), 'new.dat');
    s.saved();
    assert.equal(s.modified(), false);
    assert.equal(s.fileName(), 'club.dat');
    assert.equal(s.undoText(false), 'Undo Channel A-5 RX Frequency', 'a save is no step, and the steps before it stay');
    const t = session();
    assert.ok(t.open(saved, 'club.dat'));
    assert.match(t.title(), /\[File Name:club\.dat\]$/);
    assert.deepEqual(t.row(5).slice(0, 2), ['29.600000', '29.600000']);
    assert.deepEqual(t.save('club.dat'), saved);
  });

  test('a raw radio image opens untitled, as a read of that radio would', () => {
    const s = session();
    const image = new Uint8Array(8192).fill(0xff);
    assert.ok(s.open(image, 'backup.img'));
    assert.equal(s.untitled(), true);
    assert.equal(s.fileName(), 'new.dat');
  });

  // Each refusal names the file as the user knows it and why; nothing changes.
  const refused = [
    ['text.dat', new TextEncoder().encode('channel list\n'), 'text.dat: not a data file of this program.'],
    ['short.dat', Uint8Array.from([...'V310'].map((c) => c.charCodeAt(0)).concat(new Array(96).fill(0))), 'short.dat'],
    ['old.dat', Uint8Array.from([...'V200'].map((c) => c.charCodeAt(0)).concat(new Array(14532).fill(0))), 'V2.00'],
  ];
  for (const [name, bytes, says] of refused) {
    test(`${name} is refused with its reason`, () => {
      const s = session();
      const before = s.save('mine.dat');
      s.saved();
      assert.equal(s.open(bytes, name), false);
      const notices = s.takeNotices();
      assert.equal(notices.length, 1);
      assert.ok(notices[0].text.includes(says), notices[0].text);
      assert.deepEqual(notices[0].captions, ['OK']);
      assert.equal(s.fileName(), 'mine.dat');
      assert.deepEqual(s.save('mine.dat'), before);
    });
  }
});

describe('channels', () => {
  test('a typed frequency makes a channel, emptying it deletes it, undo and redo take the steps', () => {
    const s = session();
    assert.ok(s.store(7, 1, '28.125'));
    assert.deepEqual(s.row(7).slice(0, 3), ['28.125000', '28.125000', 'Disable']);
    assert.equal(s.undoText(false), 'Undo Channel A-7 RX Frequency');
    assert.ok(s.store(7, 4, '0'));
    assert.equal(s.row(7)[3], 'Disable');
    assert.ok(s.store(7, 1, ''));
    assert.equal(s.row(7)[0], '');
    assert.ok(s.undo());
    assert.equal(s.row(7)[0], '28.125000');
    assert.ok(s.redo());
    assert.equal(s.row(7)[0], '');
  });

  test('a frequency outside the band is refused with the band\'s range, in the language shown', () => {
    const s = session(2);
    assert.equal(s.store(3, 1, '35'), false);
    const [notice] = s.takeNotices();
    assert.match(notice.text, /28\.000000 - 29\.700000/);
    assert.deepEqual(notice.captions, ['确定']);
    assert.equal(s.row(3)[0], '');
    assert.equal(s.modified(), false);
  });
});

describe('the channel window', () => {
  test('rows copied as a channel list paste into another group; pasting over channels in use asks first', () => {
    const s = session();
    s.store(7, 1, '28.125');
    s.store(8, 1, '28.135');
    s.store(8, 9, '0');
    const rows = s.copyRows([7, 8, 30]);
    const lines = rows.trim().split(/\r?\n/);
    assert.equal(lines.length, 3, 'the header and the two channels that exist');
    assert.deepEqual(lines[0].split('\t').slice(0, 3), ['Location', 'Name', 'Frequency']);
    s.setGroup(1);
    const fresh = s.paste(rows, 20, false);
    assert.equal(fresh.question, null);
    assert.deepEqual(fresh.pasted, [20, 21]);
    assert.deepEqual(s.row(21).slice(0, 2), ['28.135000', '28.135000']);
    assert.equal(s.row(21)[8], 'Del');
    assert.equal(s.undoText(false), 'Undo Paste 2 Channels');
    const over = s.paste(rows, 21, false);
    assert.match(over.question.text, /Replace 1 channel\?/);
    assert.deepEqual(over.question.captions, ['Yes', 'No']);
    assert.deepEqual(over.pasted, [], 'nothing changes before the answer');
    assert.deepEqual(s.paste('hello', 1, false).pasted, []);
    assert.match(s.takeNotices()[0].text, /^The clipboard holds no channel list\./);
  });

  test('Set for Selection refuses a fixed transmit frequency outside the band before anything changes', () => {
    const s = session();
    s.store(7, 1, '28.125');
    const steps = () => s.undoText(false);
    const before = steps();
    assert.equal(s.setForSelection([1, 7], [1, -1, -1, -1, -1, -1, 0], true, 3, '31'), false);
    assert.match(s.takeNotices()[0].text, /Frequency is out of range\./);
    assert.equal(steps(), before);
    assert.equal(s.setForSelection([1, 7], [1, -1, -1, -1, -1, -1, 0], true, 1, '0.1'), true);
    assert.deepEqual([s.row(7)[1], s.row(7)[2], s.row(7)[8]], ['28.025000', 'Enable', 'Del']);
    // A-1 (28.015) would leave the band 0.1 below: refused there alone, and said so.
    assert.equal(s.row(1)[1], '28.015000');
    assert.match(s.takeNotices()[0].text, /^Some values were not set:[\s\S]*A-1 TX Frequency 27\.915000/);
    assert.equal(steps(), 'Undo Set for Selection');
  });

  // [what, make the group, the command, the channels after (number:RX), the step]
  const planning = [
    ['Fill Down', (s) => { s.store(2, 1, '28.2'); s.store(3, 1, '28.3'); }, (s) => s.fillDown(1, [1, 2, 3]),
      '1:28.015000 2:28.015000 3:28.015000', 'Undo Fill Down RX Frequency'],
    ['Sort by Frequency', (s) => { s.store(1, 1, '28.5'); s.store(4, 1, '28.1'); }, (s) => s.sortByFrequency([]),
      '1:28.100000 4:28.500000', 'Undo Sort Group A by Frequency'],
    ['Compact', (s) => { s.store(4, 1, '28.1'); s.store(9, 1, '28.9'); }, (s) => s.compact(),
      '1:28.015000 2:28.100000 3:28.900000', 'Undo Compact Group A'],
    ['Insert Channel', (s) => { s.store(2, 1, '28.2'); }, (s) => s.insertChannel(2),
      '1:28.015000 3:28.200000', 'Undo Insert Channel A-2'],
    ['Delete and Shift Up', (s) => { s.store(2, 1, '28.2'); s.store(3, 1, '28.3'); }, (s) => s.deleteAndShiftUp([2]),
      '1:28.015000 2:28.300000', 'Undo Delete and Shift Up Channel A-2'],
    ['Delete', (s) => { s.store(2, 1, '28.2'); }, (s) => s.deleteRows([1, 2]),
      '2:28.200000', 'Undo Delete Channel A-1'],
  ];
  for (const [what, make, command, after, step] of planning) {
    test(`${what} is one step to undo`, () => {
      const s = session();
      make(s);
      assert.ok(command(s));
      const shown = [];
      for (let n = 1; n <= 60; ++n) if (s.row(n)[0]) shown.push(`${n}:${s.row(n)[0]}`);
      assert.equal(shown.join(' '), after);
      assert.equal(s.undoText(false), step);
    });
  }

  test('Find goes through the six groups to the next channel with the frequency typed', () => {
    const s = session();
    assert.deepEqual(s.find('28.145', 0, 1, 1, false), { group: 1, channel: 1, column: 1 });
    assert.deepEqual(s.find('28.0', 0, 1, 1, false), { group: 3, channel: 1, column: 1 }, 'D-1 28.085 after A-1 itself');
    assert.equal(s.find('27', 0, 1, 1, false), null);
  });

  test('another band makes a new document of it, one step; the emergency channel follows its channel', () => {
    const s = session();
    s.store(9, 1, '28.9');
    assert.ok(s.setEmergencyChannel(9));
    assert.deepEqual(s.emergencyChoices(), [1, 9]);
    assert.equal(s.emergencyChannel(), 9);
    s.store(9, 1, '');
    assert.equal(s.emergencyChannel(), 1, 'a deleted emergency channel falls back to the first');
    assert.equal(s.changeBand(0), false, 'the band shown asks nothing');
    assert.ok(s.changeBand(1));
    assert.match(s.title(), /25\.615000 - 30\.105000 MHz/);
    assert.equal(s.undoText(false), 'Undo Band Change');
    assert.ok(s.undo());
    assert.equal(s.band(), 0);
  });
});

describe('compare with a file', () => {
  test('lists what differs from a saved file, grouped by window, and changes nothing', () => {
    const s = session();
    const saved = s.save('club.dat');
    s.saved();
    s.store(7, 1, '28.125');
    s.setLocalLine(2, 'NET');
    const c = s.compareWith(saved, 'club.dat');
    assert.match(c.counts, /^2 differences/);
    assert.equal(c.title, 'Compare with File - club.dat');
    assert.equal(c.otherColumn, 'File');
    // Grouped by window as the desktop's comparison: item, the document's value, the file's.
    assert.deepEqual(c.sections.map((x) => x.title), ['Channel Information (1)', 'Local Information (1)']);
    assert.deepEqual(c.sections[0].rows[0], ['channel A-07 removed', '28.125000', '—']);
    assert.equal(s.row(7)[0], '28.125000');
    assert.equal(s.fileName(), 'club.dat');
    assert.equal(s.compareWith(s.save('club.dat'), 'club.dat').counts, 'No differences.');
  });

  test('a refused file gives no comparison, only its reason', () => {
    const s = session();
    assert.equal(s.compareWith(new TextEncoder().encode('text\n'), 'notes.txt'), null);
    assert.match(s.takeNotices()[0].text, /notes\.txt/);
  });
});

describe('option features', () => {
  test('a list choice is stored and named in undo; the last mode enabled cannot be cleared', () => {
    const s = session();
    const controls = s.options();
    assert.equal(controls.filter((c) => !c.check).length, 23);
    const list = controls.find((c) => !c.check);
    const other = (list.shown + 1) % list.entries.length;
    assert.ok(s.storeOption(false, list.id, other));
    assert.equal(s.options().find((c) => !c.check && c.id === list.id).shown, other);
    assert.equal(s.undoText(false), `Undo ${list.caption}`);

    const modes = [0, 1, 2, 3, 4, 5]; // LSB, USB, FM, AM, PA, CW
    for (const id of modes) s.storeOption(true, id, 0);
    const ticked = s.options().filter((c) => c.check && modes.includes(c.id) && c.shown === 1);
    assert.equal(ticked.length, 1);
  });
});

describe('channel lists', () => {
  test('an exported list imports into another document as the same channels, one step of undo', () => {
    const s = session();
    s.store(7, 1, '28.125');
    s.store(7, 9, '0');
    const csv = s.exportCsv();
    assert.match(csv, /^Location,Name,Frequency,/);
    assert.equal(s.csvName(), 'new.csv');
    const t = session();
    assert.ok(t.importCsv(new TextEncoder().encode(csv), 0));
    assert.match(t.takeNotices()[0].text, /^Channels imported\./);
    assert.deepEqual(t.row(7), s.row(7));
    assert.equal(t.undoText(false).startsWith('Undo '), true);
  });

  test('a list of one group lands in the group chosen, after saying what it replaces', () => {
    const s = session();
    const list = new TextEncoder().encode('Location,Frequency\r\n1,28.500000\r\n2,28.600000\r\n');
    assert.ok(s.isChannelList(list));
    assert.equal(s.importReplaces(list, 2), 'The list replaces the channels of group C.');
    assert.ok(s.importCsv(list, 2));
    assert.equal(s.group(), 2, 'the group it went into is shown');
    assert.deepEqual([s.row(1)[0], s.row(2)[0]], ['28.500000', '28.600000']);
    s.setGroup(0);
    assert.equal(s.row(2)[0], '', 'group A stays as it was');
  });

  test('a ready-made list imports into the group chosen', () => {
    const s = session(2);
    const lists = s.readyLists();
    assert.ok(lists.length >= 3);
    assert.ok(lists.every((l) => l.name && l.description));
    const index = lists.findIndex((l) => l.name === '10m-fm-simplex');
    assert.ok(s.importReadyList(index, 4));
    assert.equal(s.group(), 4);
    assert.notEqual(s.row(2)[0], '');
  });

  test('a file that is no channel list is refused and changes nothing', () => {
    const s = session();
    assert.equal(s.importCsv(new TextEncoder().encode('hello,world\r\n1,2\r\n'), 0), false);
    assert.match(s.takeNotices()[0].text, /^The file holds no channel list:/);
    assert.equal(s.modified(), false);
    assert.equal(s.canUndo(), false);
  });
});

describe('local information', () => {
  test('a line keeps what the radio can show, names what it left out, and is one step of undo', () => {
    const s = session();
    assert.ok(s.setLocalLine(1, 'CLUB 中文 7'));
    assert.equal(s.localLine(1), 'CLUB  7');
    const [notice] = s.takeNotices();
    assert.match(notice.text, /ASCII[\s\S]*中文/);
    assert.equal(s.undoText(false), 'Undo Local Information 1');
    assert.equal(s.setLocalLine(1, 'CLUB  7'), false, 'the line as shown stores nothing');
    assert.ok(s.undo());
    assert.equal(s.localLine(1), '');
  });
});

describe('the port settings of the cable choice', () => {
  // [stop bits, handshaking, cable] -> what the page opens and raises
  const rows = [
    [[1, 0, 0], { stopBits: 1, flowControl: 'none', dtr: true, rts: true }],
    [[2, 0, 1], { stopBits: 2, flowControl: 'none', dtr: false, rts: true }],
    [[1, 0, 2], { stopBits: 1, flowControl: 'none', dtr: true, rts: false }],
    [[1, 0, 3], { stopBits: 1, flowControl: 'none', dtr: false, rts: false }],
    [[1, 2, 0], { stopBits: 1, flowControl: 'hardware', dtr: true, rts: false }],
  ];
  for (const [args, expected] of rows) {
    test(`stop bits ${args[0]}, handshaking ${args[1]}, cable ${args[2]}`, () => {
      const { rtsByFlowControl, ...options } = core.portOptions(...args);
      assert.deepEqual(options, expected);
      assert.equal(rtsByFlowControl, args[1] === 2);
    });
  }
});

describe('a transfer as the page drives it', () => {
  test('a port that did not open is said with its reason, and nothing is sent', () => {
    const s = session();
    assert.ok(s.start(Kind.ReadAll, 1, 0, 0, 1, false));
    const actions = s.takeActions();
    assert.deepEqual(sends(actions), []);
    const [question] = asks(actions);
    assert.match(question.text, /Cannot Open Communication Port\.[\s\S]*Another program is using this port\./);
    s.answer(Answer.Ok);
    const end = s.takeActions().find((a) => a.type === 'finished');
    assert.equal(end.number, 3);
  });

  test('a declined read closes the port and leaves the document', () => {
    const s = session();
    s.start(Kind.ReadAll, 1, 0, 0, 0, false);
    assert.match(asks(s.takeActions())[0].text, /Read data from radio\./);
    s.answer(Answer.Cancel);
    const types = s.takeActions().map((a) => a.type);
    assert.deepEqual(types.filter((t) => t === 'closePort' || t === 'finished'), ['closePort', 'finished']);
    assert.equal(s.result().outcome, 2);
    assert.equal(s.busy(), false);
  });

  test('a reply is taken when it is whole, however the port cut it into chunks', () => {
    const s = session();
    s.start(Kind.ReadInformation, 1, 0, 0, 0, false);
    const first = s.takeActions();
    assert.deepEqual(sends(first), [PROGRAM]);
    assert.ok(first.some((a) => a.type === 'startTimer' && a.number === 300));
    s.received(Uint8Array.of(0x06));
    assert.deepEqual(sends(s.takeActions()), [[0x02]]);
    s.received(Uint8Array.from(IDENTIFICATION.slice(0, 5)));
    assert.deepEqual(sends(s.takeActions()), []);
    s.received(Uint8Array.from(IDENTIFICATION.slice(5)));
    assert.deepEqual(sends(s.takeActions()), [[0x06]]);
  });

  test('a line lost while a reply is awaited ends the transfer with the lost-line message, never as done', () => {
    const s = session();
    s.start(Kind.ReadAll, 1, 0, 0, 0, false);
    s.takeActions();
    s.answer(Answer.Ok);
    assert.deepEqual(sends(s.takeActions()), [PROGRAM]);
    s.lineLost();
    s.timedOut();
    const [message] = asks(s.takeActions());
    assert.match(message.text, /lost during the read/);
    s.answer(Answer.Ok);
    s.takeActions();
    assert.equal(s.result().outcome, 1);
    assert.equal(s.result().lineLost, true);
  });

  test('no answer to PROGRAM asks to check the connection, with the desktop\'s buttons', () => {
    const s = session();
    s.start(Kind.ReadAll, 1, 0, 0, 0, false);
    s.takeActions();
    s.answer(Answer.Ok);
    s.takeActions();
    let question = null;
    // The read says PROGRAM a few times before it asks.
    for (let i = 0; i < 20 && !question; ++i) {
      s.timedOut();
      [question] = asks(s.takeActions());
    }
    assert.ok(question, 'a question came');
    assert.match(question.text, /Check Connection\. Retry or Cancel\?/);
    assert.deepEqual(question.captions, ['OK', 'Cancel']);
  });
});

describe('the history of transfers', () => {
  test('a transfer that ended is kept with how it ended; a read the person declined is not', () => {
    const s = session(2);
    const kept = (actions) => actions.filter((a) => a.type === 'keep');
    s.start(Kind.ReadAll, 1, 0, 0, 0, false);
    s.takeActions();
    s.answer(Answer.Cancel);
    assert.deepEqual(kept(s.takeActions()), []);

    s.start(Kind.ReadAll, 1, 0, 0, 1, false);
    s.takeActions();
    s.answer(Answer.Ok);
    const [keep] = kept(s.takeActions());
    assert.equal(keep.number, 0, 'an entry of how a transfer ended');
    const entry = JSON.parse(keep.entry);
    assert.equal(entry.operation, 'read');
    assert.equal(entry.result, 'failed');
    assert.equal(entry.host, 'browser');
    assert.match(entry.uid, /^[0-9a-f]{32}$/);
    const { radios, entries } = s.historyView([keep.entry]);
    assert.deepEqual(radios.map((r) => r.cells[0]), ['（未识别）']);
    const row = entries[0].cells;
    assert.deepEqual([row[1], row[2], row[4]], ['读取', '失败', 'Web Serial']);
    assert.match(row[6], /无法打开通信端口/);
    assert.equal(s.historyImage(keep.entry), null);
  });

  // A radio's entries newest first, as the page keeps them: which radio is half-written.
  const write = (uid, serial, result, progress) => JSON.stringify({
    uid: String(uid), time: `2026-12-13T05:0${uid}:00Z`, operation: 'write', result, progress, serial, image: null,
  });
  const halfWritten = [
    ['a write that stopped part way', [write(2, 'R1', 'failed', 40)], true],
    ['a complete write after it', [write(3, 'R1', 'completed', 100), write(2, 'R1', 'failed', 40)], false],
    ['a write that stopped before its first block', [write(2, 'R1', 'failed', 0)], false],
    ['a write under way', [write(2, 'R1', 'in-progress', 0)], false],
  ];
  for (const [what, texts, half] of halfWritten) {
    test(`the radio is ${half ? '' : 'not '}half-written after ${what}`, () => {
      const { radios, entries } = session().historyView(texts);
      assert.equal(radios[0].cells[0], 'R1');
      assert.equal(radios[0].halfWritten, half);
      assert.equal(entries.some((e) => e.halfWritten), half);
    });
  }

  test('a write whose page went away is completed as failed, and its radio is half-written', () => {
    const s = session();
    const abandoned = JSON.parse(s.abandonedEntry(write(2, 'R1', 'in-progress', 0)));
    assert.equal(abandoned.result, 'failed');
    assert.equal(abandoned.abandoned, true);
    assert.ok(abandoned.reason.length > 0);
    assert.equal(s.historyView([JSON.stringify(abandoned)]).radios[0].halfWritten, true);
    const done = write(3, 'R1', 'completed', 100);
    assert.equal(s.abandonedEntry(done), done, 'an entry that ended stays as it is');
  });

  test('an image goes back into its own radio without a word, into another only after the question', () => {
    const s = session();
    const entry = write(2, 'R1', 'completed', 100);
    assert.equal(s.otherRadioQuestion(true, entry, 'R1'), null);
    const other = s.otherRadioQuestion(true, entry, 'R2');
    assert.equal(other.text, 'This image is of R1; the radio on the cable is R2. Write it anyway?');
    assert.deepEqual(other.captions, ['Yes', 'No']);
    assert.equal(other.byDefault, Answer.No);
    const unnamed = s.otherRadioQuestion(false, write(3, '', 'completed', 100), '');
    assert.equal(unnamed.text, 'This image is of an unidentified radio (its entry has no serial number); the radio on '
      + 'the cable is unknown (it gives no serial number). Compare anyway?');
  });

  test('a history file gives back its entries with their uids; anything else is none', () => {
    const s = session();
    const entries = s.historyFileEntries(JSON.stringify({ entries: [JSON.parse(write(2, 'R1', 'completed', 100)), { time: 'x' }] }));
    assert.equal(entries.length, 1, 'an entry without its uid is left out');
    assert.equal(JSON.parse(entries[0]).uid, '2');
    assert.equal(s.historyFileEntries('[1, 2]'), null);
    assert.equal(s.historyFileEntries('not json'), null);
  });
});

describe('captions', () => {
  test('every caption the page shows exists in both languages', () => {
    const en = core.captions(1);
    const zh = core.captions(2);
    assert.deepEqual(Object.keys(en), Object.keys(zh));
    for (const key of Object.keys(en)) {
      assert.ok(String(en[key]).length > 0 && String(zh[key]).length > 0, key);
      assert.ok(!String(en[key]).includes('&'), `${key} shows no mnemonic mark`);
    }
    assert.equal(en.readFromRadio, 'Read from Radio');
    assert.equal(zh.readFromRadio, '从对讲机读取数据');
    assert.deepEqual(en.columnHeaders.slice(0, 3), ['CH No.', 'RX Frequency', 'TX FreQuency']);
  });
});
