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

describe('compare with a file', () => {
  test('lists what differs from a saved file, grouped by window, and changes nothing', () => {
    const s = session();
    const saved = s.save('club.dat');
    s.saved();
    s.store(7, 1, '28.125');
    s.setLocalLine(2, 'NET');
    const c = s.compareWith(saved, 'club.dat');
    assert.match(c.counts, /^2 differences/);
    assert.deepEqual(c.sections.map((x) => x.title), ['Channel Information', 'Local Information']);
    assert.match(c.sections[0].lines[0], /A-07/);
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
    assert.ok(t.importCsv(new TextEncoder().encode(csv)));
    assert.match(t.takeNotices()[0].text, /^Channels imported\./);
    assert.deepEqual(t.row(7), s.row(7));
    assert.equal(t.undoText(false).startsWith('Undo '), true);
  });

  test('a file that is no channel list is refused and changes nothing', () => {
    const s = session();
    assert.equal(s.importCsv(new TextEncoder().encode('hello,world\r\n1,2\r\n')), false);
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
    s.start(Kind.ReadAll, 1, 0, 0, 0, false);
    s.takeActions();
    s.answer(Answer.Cancel);
    s.takeActions();
    assert.deepEqual(s.takeHistory(), []);

    s.start(Kind.ReadAll, 1, 0, 0, 1, false);
    s.takeActions();
    s.answer(Answer.Ok);
    s.takeActions();
    const [text] = s.takeHistory();
    const entry = JSON.parse(text);
    assert.equal(entry.operation, 'read');
    assert.equal(entry.result, 'failed');
    assert.match(entry.uid, /^[0-9a-f]{32}$/);
    const row = s.historyRow(text);
    assert.deepEqual(row.slice(0, 1).concat(row.slice(2, 4), row.slice(5, 6)), ['（未识别）', '读取', '失败', 'Web Serial']);
    assert.match(row[7], /无法打开通信端口/);
    assert.equal(s.historyImage(text), null);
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
