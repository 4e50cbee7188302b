// The programmer in a real browser: headless Chromium on the built site, its
// serial port a fake that keeps Web Serial's contract and carries the bytes
// to the virtual radio. Run by ctest (web_browser) with
//   ZT_WEB_SITE  the built site (build/web)
//   ZT_RADIO     zt640hn-radio      ZT_CLI  zt640hn-cli      ZT_ROOT  its installation root
//   ZT_WEB_SERVER zt640hn-web
//   ZT_WEB_SHOTS where the README's screenshots go (optional)
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { request } from 'node:http';
import { createInterface } from 'node:readline';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import {
  answer, cell, dialogsShown, focusedName, kLateAnswers, kStepMs, openFile, openPage, press, startBrowser, typeInto,
  waitForView, waitIdle, withControl,
} from './browser_session.mjs';
import { serveSite } from '../../web/serve.mjs';
import { startRadio } from './radio_bridge.mjs';

const run = promisify(execFile);
const kFixtures = new URL('../fixtures/', import.meta.url).pathname;
if (!existsSync(join(process.env.ZT_WEB_SITE || '', 'core.wasm'))) {
  console.log(`# skipped: no site in ${process.env.ZT_WEB_SITE} (bash tools/web --build-only builds it)`);
  process.exit(77);
}
const env = {
  site: process.env.ZT_WEB_SITE,
  radio: process.env.ZT_RADIO,
  cli: process.env.ZT_CLI,
  root: process.env.ZT_ROOT,
  server: process.env.ZT_WEB_SERVER,
  shots: process.env.ZT_WEB_SHOTS,
};

/** zt640hn-cli on the radio's terminal, without settings or history of this machine. */
function cli(radio, ...args) {
  const port = radio ? ['--port', radio.device, '--no-search'] : [];
  return run(env.cli, ['--root', env.root, '--history', 'off', '--quiet', ...port, ...args]);
}

async function dump(file) {
  const { stdout } = await cli(null, '--json', 'dump', file);
  return JSON.parse(stdout);
}

/** The file a download put into `folder`, once it is complete. */
async function downloaded(folder, name) {
  const file = join(folder, name);
  for (let waited = 0; waited < kStepMs; waited += 100) {
    const names = await readdir(folder);
    if (names.includes(name) && !names.some((n) => n.endsWith('.crdownload'))) return readFile(file);
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no download ${name} in ${folder} within ${kStepMs} ms`);
}

/** `promise`, or a failure naming `what` after kStepMs. */
async function within(promise, what) {
  let timer;
  const limit = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what} did not come within ${kStepMs} ms`)), kStepMs);
  });
  try {
    return await Promise.race([promise, limit]);
  } finally {
    clearTimeout(timer);
  }
}

/** The names in `folder` once something is there. */
async function readdirWhenThere(folder) {
  for (let waited = 0; waited < kStepMs; waited += 100) {
    const names = (await readdir(folder)).filter((n) => !n.endsWith('.crdownload'));
    if (names.length) return names;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`nothing was downloaded into ${folder} within ${kStepMs} ms`);
}

let browser;
let work;
const radios = [];

async function radio(...args) {
  const r = await startRadio(env.radio, args);
  radios.push(r);
  return r;
}

before(async () => {
  for (const [key, value] of Object.entries(env)) {
    if (key !== 'shots') assert.ok(value && existsSync(value), `${key} is given and exists (${value})`);
  }
  work = await mkdtemp(join(tmpdir(), 'zt640hn-web-'));
  browser = await startBrowser(env.site);
});

after(async () => {
  for (const r of radios) await r.stop();
  if (browser) await browser.close();
  if (work) await rm(work, { recursive: true, force: true });
});

describe('the radio over Web Serial', () => {
  test('a read makes the document the command line reads, and the port is asked for once', async () => {
    const r = await radio();
    const fromCli = join(work, 'cli-read.dat');
    await cli(r, 'read', '-o', fromCli);
    const downloads = await mkdtemp(join(work, 'downloads-'));
    const { page, errors, foreignRequests } = await openPage(browser, { radio: r, downloads });

    await press(page, 'Read from Radio');
    await answer(page, 'Read data from radio.', 'OK', ['OK', 'Cancel']);
    await answer(page, 'Read Data Completed.', 'OK', null, { retries: kLateAnswers });
    await waitIdle(page, 'the read', { retries: kLateAnswers });
    const expected = await dump(fromCli);
    const a1 = expected.Channels[0].find((c) => c.ChannelNumber === 1);
    assert.equal((await cell(page, 'Channel A-1, RX Frequency')).replace('.', ''), a1.RxFrequency);

    // 9600 8N1, one stop bit, DTR and RTS raised: the standard cable.
    const fake = await page.evaluate(() => ({ openings: fakeSerial.openings, signals: fakeSerial.signals, chooser: fakeSerial.chooserShown }));
    assert.deepEqual(fake.openings[0], { baudRate: 9600, dataBits: 8, parity: 'none', stopBits: 1, flowControl: 'none', bufferSize: 1024 });
    assert.deepEqual(fake.signals[0], { dataTerminalReady: true, requestToSend: true });
    assert.equal(fake.chooser, 1);

    await press(page, 'Save');
    assert.deepEqual(await downloaded(downloads, 'new.dat'), await readFile(fromCli), 'the saved read is the command line\'s, byte for byte');

    // The port granted is used again without the chooser.
    await press(page, 'Check Radio Band');
    await waitIdle(page, 'the band check', { retries: kLateAnswers });
    assert.equal(await page.evaluate(() => fakeSerial.chooserShown), 1);
    assert.deepEqual(errors, []);
    assert.deepEqual(foreignRequests(), []);
  });

  test('a read is kept in the history, and its image exports as what the radio held', async () => {
    const r = await radio();
    const fromCli = join(work, 'cli-read-2.dat');
    await cli(r, 'read', '-o', fromCli);
    const downloads = await mkdtemp(join(work, 'downloads-'));
    const { page } = await openPage(browser, { radio: r, granted: true, downloads });
    await press(page, 'Read from Radio');
    await answer(page, 'Read data from radio.', 'OK');
    await answer(page, 'Read Data Completed.', 'OK', null, { retries: kLateAnswers });
    await waitIdle(page, 'the read', { retries: kLateAnswers });

    await press(page, 'History…');
    const rows = await waitForView(page, '[role="dialog"] table.entries tbody tr');
    assert.match(await rows.evaluate((tr) => tr.textContent), /Read.*Completed.*100 %.*Web Serial/);
    await page.click('[role="dialog"] ::-p-aria([name="Export Image…"][role="button"])');
    const name = (await readdirWhenThere(downloads)).find((n) => n.endsWith('.img'));
    const image = join(downloads, name);
    assert.equal((await downloaded(downloads, name)).length, 8192);
    const unpacked = join(work, 'unpacked.dat');
    await cli(null, 'image-unpack', image, '-o', unpacked);
    assert.deepEqual(await readFile(unpacked), await readFile(fromCli), 'the image unpacks as the command line read the radio');
  });

  test('a data file opened, edited and written with verify is what the radio then holds', async () => {
    const r = await radio();
    const club = join(work, 'club.dat');
    await cli(null, 'new', '-o', club);
    const downloads = await mkdtemp(join(work, 'downloads-'));
    const { page, errors } = await openPage(browser, { radio: r, granted: true, downloads });

    await openFile(page, club);
    await page.waitForFunction(() => document.title.includes('club.dat'), { timeout: kStepMs });
    await typeInto(page, 'Channel A-7, RX Frequency', '28.125');
    assert.equal(await cell(page, 'Channel A-7, TX Frequency'), '28.125000');
    assert.ok((await page.$eval('#status-modified', (e) => e.textContent)) === 'Modified');
    await page.click('::-p-aria([name="Verify after Write"][role="checkbox"])');

    await press(page, 'Write to Radio');
    await answer(page, 'Write data to radio.', 'OK', ['OK', 'Cancel']);
    await answer(page, 'Write Data Completed.', 'OK', null, { retries: kLateAnswers });
    await answer(page, 'Verify Data Completed.', 'OK', null, { retries: kLateAnswers });
    await waitIdle(page, 'the write', { retries: kLateAnswers });

    const back = join(work, 'written-back.dat');
    await cli(r, 'read', '-o', back);
    const a7 = (await dump(back)).Channels[0].find((c) => c.ChannelNumber === 7);
    assert.equal(a7 && a7.RxFrequency, '28125000');

    // Save writes the channel into the file (a download where the browser cannot write files).
    await press(page, 'Save');
    const saved = join(downloads, 'club.dat');
    await writeFile(saved, await downloaded(downloads, 'club.dat'));
    const inFile = (await dump(saved)).Channels[0].find((c) => c.ChannelNumber === 7);
    assert.equal(inFile && inFile.RxFrequency, '28125000');
    assert.equal(await page.$eval('#status-modified', (e) => e.textContent), '');
    assert.ok(!(await page.title()).startsWith('*'));
    assert.deepEqual(errors, []);
  });

  test('a band check takes over the radio\'s band when asked', async () => {
    const r = await radio('--band', '1');
    const { page } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Check Radio Band');
    await answer(page, 'Frequency band type is no same', 'Yes', ['Yes', 'No'], { retries: kLateAnswers });
    await waitIdle(page, 'the band check', { retries: kLateAnswers });
    assert.match(await page.title(), /25\.615000 - 30\.105000 MHz/);
  });

  test('the port is opened with the stop bits and control lines chosen in Communication Port, kept for the next visit', async () => {
    const r = await radio();
    const { page } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Communication Port');
    await page.select('[role="dialog"] ::-p-aria([name="Cable"])', '1');
    await page.select('[role="dialog"] ::-p-aria([name="Stop bits"])', '2');
    await page.click('[role="dialog"] ::-p-aria([name="OK"][role="button"])');
    await page.reload();
    await page.waitForSelector('body[data-ready]', { timeout: kStepMs });
    await press(page, 'Check Radio Band');
    await waitIdle(page, 'the band check', { retries: kLateAnswers });
    const fake = await page.evaluate(() => ({ openings: fakeSerial.openings, signals: fakeSerial.signals }));
    assert.equal(fake.openings[0].stopBits, 2);
    assert.deepEqual(fake.signals[0], { dataTerminalReady: false, requestToSend: true });
  });

  test('the embedded message shows what the radio keeps about itself', async () => {
    const r = await radio();
    const { page } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Embedded Message');
    const view = await waitForView(page, '[role="dialog"] dl', { retries: kLateAnswers });
    const fields = await view.evaluate((dl) => [...dl.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]));
    const { stdout } = await cli(r, '--json', 'info');
    const info = JSON.parse(stdout);
    const serial = Object.entries(info).find(([k]) => /serial/i.test(k));
    assert.ok(serial, `the information JSON names a serial number: ${stdout}`);
    assert.ok(fields.some(([, value]) => value === serial[1]), `the view shows serial ${serial[1]}: ${JSON.stringify(fields)}`);
  });

  test('a radio that never answers is asked about, retried and given up, the document unchanged', async () => {
    const r = await radio('--fault', 'silent');
    const { page } = await openPage(browser, { radio: r, granted: true });
    const before = await cell(page, 'Channel A-1, RX Frequency');
    await press(page, 'Read from Radio');
    await answer(page, 'Read data from radio.', 'OK');
    await answer(page, 'Check Connection. Retry or Cancel?', 'OK', ['OK', 'Cancel']);
    await answer(page, 'Check Connection. Retry or Cancel?', 'Cancel');
    await waitIdle(page, 'giving up');
    assert.equal(await cell(page, 'Channel A-1, RX Frequency'), before);
    assert.equal(await page.$eval('#status-modified', (e) => e.textContent), '');
  });

  test('a cable pulled out during a write is a lost line, never a completed write', async () => {
    const r = await radio();
    const { page } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Write to Radio');
    await answer(page, 'Write data to radio.', 'OK');
    await page.evaluate(() => fakeSerial.pullAfterWritten(1500));
    await answer(page, 'The connection to the radio was lost during the write', 'OK');
    // The radio holds part of the new data: a new write is offered.
    await answer(page, 'The write stopped at', 'No', ['Yes', 'No']);
    await waitIdle(page, 'the lost write');
    assert.ok(!(await dialogsShown(page)).some((t) => t.includes('Write Data Completed.')));

    // The history names the radio half-written: its write was kept before the first block.
    await press(page, 'History…');
    const radioRow = await waitForView(page, '[role="dialog"] table.radios tbody tr.half-written');
    assert.match(await radioRow.evaluate((tr) => tr.textContent), /Write\s*Failed/);
    const entry = await page.$eval('[role="dialog"] table.entries tbody tr', (tr) => tr.textContent);
    assert.match(entry, /Write\s*Failed\s*\d+ %\s*Web Serial/);
  });
});

describe('leaving a write', () => {
  test('Cancel after blocks went out asks first; a radio left half-written is offered a new write', async () => {
    const r = await radio('--fault', 'delay:5');
    const { page } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Write to Radio');
    await answer(page, 'Write data to radio.', 'OK');
    await page.waitForFunction(() => (document.querySelector('[role="dialog"] progress') || {}).value > 0, { timeout: kStepMs });
    await page.click('[role="dialog"] ::-p-aria([name="Cancel"][role="button"])');
    await answer(page, 'Stopping now leaves the radio half-written', 'Yes', ['Yes', 'No']);
    await answer(page, 'The write stopped at', 'No', ['Yes', 'No']);
    await waitIdle(page, 'the cancelled write');
    assert.equal(await page.$eval('#status-note', (e) => e.textContent), 'Write to radio cancelled.');
  });

  test('closing the tab during a write asks first, and not once it is over', async () => {
    const r = await radio('--fault', 'silent');
    const { page } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Write to Radio');
    await answer(page, 'Write data to radio.', 'OK');
    const asked = new Promise((resolve) => {
      page.once('dialog', async (d) => {
        resolve(d.type());
        await d.dismiss();
      });
    });
    await page.close({ runBeforeUnload: true });
    assert.equal(await within(asked, 'the question before leaving'), 'beforeunload');
    assert.equal(page.isClosed(), false);

    await answer(page, 'Check Connection. Retry or Cancel?', 'Cancel');
    await waitIdle(page, 'the write given up');
    // A modified document asks too, until it is undone to what it was.
    await typeInto(page, 'Channel A-5, RX Frequency', '28.5');
    const askedAgain = new Promise((resolve) => page.once('dialog', async (d) => { resolve(d.type()); await d.dismiss(); }));
    await page.close({ runBeforeUnload: true });
    assert.equal(await within(askedAgain, 'the question before leaving a modified document'), 'beforeunload');
    await press(page, 'Undo');
    const closed = new Promise((resolve) => page.once('close', resolve));
    page.once('dialog', (d) => d.dismiss());
    await page.close({ runBeforeUnload: true });
    await within(closed, 'the tab closing without a question');
  });

  test('a tab closed during a write leaves its entry failed and the radio half-written in the history', async () => {
    const r = await radio('--fault', 'delay:5', '--radios', '1', '--serial', 'SIM-CLOSED01');
    const { page } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Write to Radio');
    await answer(page, 'Write data to radio.', 'OK');
    await page.waitForFunction(() => (document.querySelector('[role="dialog"] progress') || {}).value > 0, { timeout: kStepMs });
    await page.close();

    const { page: next } = await openPage(browser);
    await press(next, 'History…');
    const radioRow = await waitForView(next, '[role="dialog"] table.radios tbody tr.half-written');
    assert.match(await radioRow.evaluate((tr) => tr.textContent), /SIM-CLOSED01/);
    await next.click('[role="dialog"] ::-p-aria([name="SIM-CLOSED01"][role="radio"])');
    const entry = await next.$eval('[role="dialog"] table.entries tbody tr', (tr) => tr.textContent);
    assert.match(entry, /Write\s*Failed.*The program ended during the write: the radio is half-written\./);
  });
});

describe('comparing', () => {
  test('Compare with Radio lists what the document holds otherwise, grouped as the desktop groups it', async () => {
    const r = await radio();
    const { page, errors } = await openPage(browser, { radio: r, granted: true });
    await press(page, 'Read from Radio');
    await answer(page, 'Read data from radio.', 'OK');
    await answer(page, 'Read Data Completed.', 'OK', null, { retries: kLateAnswers });
    await waitIdle(page, 'the read', { retries: kLateAnswers });
    await typeInto(page, 'Channel A-50, RX Frequency', '29.55');
    await press(page, 'Compare with Radio');
    await answer(page, 'Read data from radio.', 'OK');
    await answer(page, 'Read Data Completed.', 'OK', null, { retries: kLateAnswers });
    const view = await waitForView(page, '[role="dialog"].comparison');
    const shown = await view.evaluate((d) => ({
      title: d.querySelector('h2').textContent,
      counts: d.querySelector('.counts').textContent,
      columns: [...d.querySelectorAll('thead th')].map((th) => th.textContent),
      sections: [...d.querySelectorAll('th[scope="rowgroup"]')].map((th) => th.textContent),
      rows: [...d.querySelectorAll('tbody tr:not(:first-child)')].map((tr) => [...tr.cells].map((td) => td.textContent)),
    }));
    assert.deepEqual(shown, {
      title: 'Compare with Radio',
      counts: shown.counts,
      columns: ['Item', 'Document', 'Radio'],
      sections: ['Channel Information (1)'],
      rows: [['channel A-50 removed', '29.550000', '—']],
    });
    assert.match(shown.counts, /^1 difference/);
    // The document stays as it was edited.
    await page.click('[role="dialog"] ::-p-aria([name="Close"][role="button"])');
    assert.equal(await cell(page, 'Channel A-50, RX Frequency'), '29.550000');
    assert.deepEqual(errors, []);
  });
});

describe('the layout', () => {
  test('is usable from 1024x700 to a 4K screen, in the system\'s light and dark colours', async () => {
    const { page } = await openPage(browser);
    const look = () => page.evaluate(() => {
      const grid = document.querySelector('.grid-frame').getBoundingClientRect();
      const buttons = [...document.querySelectorAll('nav button')].map((b) => b.getBoundingClientRect());
      return {
        sideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        commandsInSight: buttons.every((b) => b.bottom <= innerHeight && b.right <= innerWidth),
        rowsInSight: Math.floor((Math.min(grid.bottom, innerHeight) - grid.top) / document.querySelector('#grid-body tr').getBoundingClientRect().height),
        statusInSight: document.querySelector('footer').getBoundingClientRect().bottom <= innerHeight,
        background: getComputedStyle(document.body).backgroundColor,
      };
    });
    const sizes = { small: [1024, 700], large: [3840, 2160] };
    const seen = {};
    for (const [name, [width, height]] of Object.entries(sizes)) {
      await page.setViewport({ width, height });
      seen[name] = await look();
      assert.equal(seen[name].sideways, false, `${name}: no sideways scrolling`);
      assert.ok(seen[name].commandsInSight && seen[name].statusInSight, `${name}: every command and the status bar in sight`);
    }
    assert.ok(seen.small.rowsInSight >= 10, `1024x700 shows ${seen.small.rowsInSight} rows`);
    assert.ok(seen.large.rowsInSight >= 60, `4K shows ${seen.large.rowsInSight} rows`);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    assert.notEqual((await look()).background, seen.large.background, 'dark colours in a dark system');
  });
});

describe('the channel grid', () => {
  test('is walked and edited from the keyboard as on the desktop, and Undo takes an edit back', async () => {
    const { page, errors } = await openPage(browser);
    await page.click('::-p-aria([name="Channel A-1, RX Frequency"][role="textbox"])');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedName(page), 'Channel A-2, RX Frequency');
    await page.keyboard.type('28.5');
    await page.keyboard.press('Enter');
    // Enter stores the value and goes on to the next column; the transmit frequency followed.
    assert.equal(await focusedName(page), 'Channel A-2, TX Frequency');
    assert.equal(await cell(page, 'Channel A-2, TX Frequency'), '28.500000');
    await page.keyboard.press('Tab');
    assert.equal(await focusedName(page), 'Channel A-2, BUSY');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focusedName(page), 'Channel A-2, TX Frequency');
    await page.keyboard.press('End');
    assert.equal(await focusedName(page), 'Channel A-60, RX Frequency', 'a row without a channel takes the receive column');
    await page.keyboard.press('Home');
    for (let i = 0; i < 8; ++i) await page.keyboard.press('ArrowRight');
    assert.equal(await focusedName(page), 'Channel A-1, Scan');
    await page.keyboard.press('Enter');
    assert.equal(await focusedName(page), 'Channel A-2, RX Frequency', 'after Scan the next row');
    // An empty receive frequency goes down the column.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await focusedName(page), 'Channel A-4, RX Frequency');

    assert.ok((await page.title()).startsWith('*'));
    assert.equal(await page.$eval('#status-modified', (e) => e.textContent), 'Modified');
    assert.equal(await page.$eval('[data-command="undo"]', (b) => b.title), 'Undo Channel A-2 RX Frequency');
    await withControl(page, 'z');
    assert.equal(await cell(page, 'Channel A-2, RX Frequency'), '');
    assert.ok(!(await page.title()).startsWith('*'), 'undone to what was saved: no mark');
    assert.equal(await page.$eval('#status-modified', (e) => e.textContent), '');
    await withControl(page, 'y');
    assert.equal(await cell(page, 'Channel A-2, RX Frequency'), '28.500000');
    assert.deepEqual(errors, []);
  });

  test('rows are copied, pasted into another group, set and deleted with the desktop\'s keys', async () => {
    const { page, errors } = await openPage(browser);
    await typeInto(page, 'Channel A-2, RX Frequency', '28.2');
    await typeInto(page, 'Channel A-3, RX Frequency', '28.3');
    await page.click('::-p-aria([name="Channel A-1, RX Frequency"][role="textbox"])');
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    assert.deepEqual(await page.$$eval('#grid-body tr[aria-selected="true"] th', (ths) => ths.map((th) => th.textContent)), ['1', '2', '3']);

    // Ctrl+C: the rows as tab-separated text in the columns of export-csv.
    const copied = page.evaluate(() => new Promise((resolve) => {
      window.addEventListener('copy', (e) => resolve(e.clipboardData.getData('text/plain')), { once: true });
    }));
    await withControl(page, 'c', { commands: ['Copy'] });
    const rows = (await copied).trim().split(/\r?\n/).map((line) => line.split('\t'));
    assert.deepEqual(rows[0], 'Location,Name,Frequency,Duplex,Offset,Skip,Comment,Group,Channel,Busy,Echo,HiCut,Plus10kHz,NbAnl,Rb'.split(','));
    assert.deepEqual(rows.slice(1).map((r) => r[2]), ['28.015000', '28.200000', '28.300000']);

    // Ctrl+V in group C at channel 10: the rows keep their distance.
    await page.click('::-p-aria([name="Group C"][role="tab"])');
    await page.click('::-p-aria([name="Channel C-10, RX Frequency"][role="textbox"])');
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, await copied);
    await page.waitForFunction(() => document.querySelector('input[aria-label="Channel C-12, RX Frequency"]').value === '28.300000', { timeout: kStepMs });
    assert.equal(await cell(page, 'Channel C-11, RX Frequency'), '28.200000');

    // Ctrl+E: Set for Selection on the pasted rows (still selected).
    await withControl(page, 'e');
    const dialog = await waitForView(page, '[role="dialog"].set-selection');
    assert.match(await dialog.evaluate((d) => d.textContent), /The 3 selected channels of group C/);
    await page.click('[role="dialog"] ::-p-aria([name="Scan"][role="checkbox"])');
    await page.select('[role="dialog"] ::-p-aria([name="Scan"][role="combobox"])', '0');
    await page.click('[role="dialog"] ::-p-aria([name="OK"][role="button"])');
    await page.waitForFunction(() => !document.querySelector('.set-selection'), { timeout: kStepMs });
    assert.deepEqual([await cell(page, 'Channel C-10, Scan'), await cell(page, 'Channel C-12, Scan')], ['Del', 'Del']);
    assert.equal(await page.$eval('[data-command="undo"]', (b) => b.title), 'Undo Set for Selection');

    // Delete: the selected channels go.
    await page.keyboard.press('Delete');
    await page.waitForFunction(() => document.querySelector('input[aria-label="Channel C-11, RX Frequency"]').value === '', { timeout: kStepMs });
    assert.equal(await cell(page, 'Channel C-1, RX Frequency'), '28.115000');

    // The same commands are a menu for the mouse and the Menu key.
    await page.click('::-p-aria([name="Channel C-1, RX Frequency"][role="textbox"])', { button: 'right' });
    const items = await page.$$eval('[role="menu"] [role="menuitem"]', (all) => all.map((i) => i.childNodes[0].textContent));
    assert.deepEqual(items, ['Copy', 'Paste', 'Delete', 'Set for Selection…', 'Fill Down', 'Insert Channel',
      'Delete and Shift Up', 'Sort by Frequency', 'Compact', 'Find Frequency…']);
    await page.keyboard.press('Escape');

    // Ctrl+F finds a frequency in another group.
    await withControl(page, 'f');
    await page.type('::-p-aria([name="Find frequency:"])', '28.3');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('[role="tab"][aria-selected="true"]').textContent === 'A', { timeout: kStepMs });
    assert.deepEqual(errors, []);
  });

  test('every cell is named for a screen reader, in both languages', async () => {
    for (const [query, names] of [
      ['', ['Channel A-7, RX Frequency', 'Channel A-7, TX Frequency', 'Channel A-7, BUSY', 'Channel A-7, ECHO',
        'Channel A-7, HI-CUT', 'Channel A-7, +10KHz', 'Channel A-7, NB/ANL', 'Channel A-7, RB', 'Channel A-7, Scan']],
      ['?lang=zh', ['信道 A-7，接收频率', '信道 A-7，发射频率', '信道 A-7，BUSY', '信道 A-7，扫描']],
    ]) {
      const { page } = await openPage(browser, { query });
      for (const name of names) {
        assert.ok(await page.$(`::-p-aria([name="${name}"][role="gridcell"])`), `a grid cell named "${name}"`);
      }
      assert.equal(await page.$eval('#grid', (g) => g.getAttribute('aria-label')), query ? '信道组 A' : 'Channels of group A');
      await page.close();
    }
  });

  test('an imported list lands in the group chosen, after saying what it replaces', async () => {
    const { page, errors } = await openPage(browser);
    await openFile(page, join(kFixtures, 'foreign/commercial.csv'), 'From a CSV File…');
    const dialog = await waitForView(page, '[role="dialog"]');
    assert.match(await dialog.evaluate((d) => d.textContent), /commercial\.csv/);
    await page.select('[role="dialog"] ::-p-aria([name="Into group:"])', '3');
    await page.waitForFunction(() => document.querySelector('[role="dialog"] .note').textContent === 'The list replaces the channels of group D.', { timeout: kStepMs });
    await page.click('[role="dialog"] ::-p-aria([name="OK"][role="button"])');
    await answer(page, 'Channels imported.', 'OK');
    assert.equal(await page.$eval('[role="tab"][aria-selected="true"]', (t) => t.textContent), 'D');
    assert.equal(await cell(page, 'Channel D-1, RX Frequency'), '29.600000');
    assert.equal(await cell(page, 'Channel D-2, TX Frequency'), '29.520000');
    await page.click('::-p-aria([name="Group A"][role="tab"])');
    assert.equal(await cell(page, 'Channel A-2, RX Frequency'), '', 'group A stays as it was');
    assert.deepEqual(errors, []);
  });
});

describe('the history', () => {
  test('an entry is written back into another radio only after the question, No being the default', async () => {
    const first = await radio();
    const fromFirst = join(work, 'first.dat');
    await cli(first, 'read', '-o', fromFirst);
    const { page: reading } = await openPage(browser, { radio: first, granted: true });
    // The embedded message names the radio for the read after it.
    await press(reading, 'Embedded Message');
    await waitForView(reading, '[role="dialog"] dl', { retries: kLateAnswers });
    await reading.click('[role="dialog"] ::-p-aria([name="Close"][role="button"])');
    await press(reading, 'Read from Radio');
    await answer(reading, 'Read data from radio.', 'OK');
    await answer(reading, 'Read Data Completed.', 'OK', null, { retries: kLateAnswers });
    await waitIdle(reading, 'the read', { retries: kLateAnswers });
    await reading.close();

    const other = await radio('--radios', '1', '--serial', 'SIM-B000001');
    const { page, errors } = await openPage(browser, { radio: other, granted: true });
    // The write-back is checked by reading the radio, not by its read-back.
    if (await page.$eval('#verify', (v) => v.checked)) await page.click('#verify');
    await press(page, 'History…');
    await waitForView(page, '[role="dialog"] table.entries');
    // The newest read: the first radio's.
    const chosen = await page.$eval('[role="dialog"] table.entries tbody tr', (tr) => tr.textContent);
    assert.match(chosen, /Read\s*Completed/);
    await page.click('[role="dialog"] ::-p-aria([name="Write to Radio"][role="button"])');
    const question = await page.waitForSelector('[role="alertdialog"]', { timeout: kStepMs });
    const text = await question.evaluate((d) => d.querySelector('.message').textContent);
    assert.equal(text, 'This image is of ZT640HN-0012345; the radio on the cable is SIM-B000001. Write it anyway?');
    assert.equal(await question.evaluate((d) => d.querySelector('button.default').textContent), 'No');
    await answer(page, 'Write it anyway?', 'Yes', ['Yes', 'No']);
    await answer(page, 'Write data to radio.', 'OK', null, { retries: kLateAnswers });
    await answer(page, 'Write Data Completed.', 'OK', null, { retries: kLateAnswers });
    await waitIdle(page, 'the write-back', { retries: kLateAnswers });

    const back = join(work, 'other-back.dat');
    await cli(other, 'read', '-o', back);
    assert.deepEqual((await dump(back)).Channels, (await dump(fromFirst)).Channels, 'the other radio holds the entry\'s channels');
    await press(page, 'History…');
    const radios = await waitForView(page, '[role="dialog"] table.radios');
    assert.match(await radios.evaluate((t) => t.textContent), /SIM-B000001\s*6351[^]*Write\s*Completed/);
    assert.deepEqual(errors, []);
  });

  test('a history exported from one browser imports into another, each entry once', async () => {
    const downloads = await mkdtemp(join(work, 'downloads-'));
    const { page } = await openPage(browser, { downloads });
    await press(page, 'History…');
    await waitForView(page, '[role="dialog"] table.entries');
    await page.click('[role="dialog"] ::-p-aria([name="Export History…"][role="button"])');
    const file = join(downloads, 'zt640hn-history.json');
    await writeFile(file, await downloaded(downloads, 'zt640hn-history.json'));
    const { entries } = JSON.parse(await readFile(file, 'utf8'));
    assert.ok(entries.length > 0 && entries.every((e) => e.uid && e.time && e.operation));
    // The desktop's history takes it in, each entry once.
    const store = ['--history', `sqlite:${join(work, 'desktop-history.sqlite')}`];
    for (const already of [0, entries.length]) {
      const { stdout } = await run(env.cli, ['--root', env.root, ...store, 'history', 'import', file]);
      assert.equal(stdout, `${entries.length - already} added, ${already} already there\n`);
    }

    // The same browser holds them all already; a file that is none is refused.
    await openFile(page, file, 'Import History…');
    await answer(page, `0 added, ${entries.length} already there.`, 'OK');
    const junk = join(work, 'junk.json');
    await writeFile(junk, '{"radios": []}');
    await press(page, 'History…');
    await openFile(page, junk, 'Import History…');
    await answer(page, 'The file holds no history of this program.', 'OK');
  });
});

describe('files and languages', () => {
  test('a refused file says why and leaves the document as it was', async () => {
    const junk = join(work, 'junk.dat');
    await writeFile(junk, 'not a radio\n');
    const { page } = await openPage(browser);
    await openFile(page, junk);
    const text = await answer(page, 'junk.dat', 'OK');
    assert.match(text, /not a data file of this program/);
    assert.match(await page.title(), /new\.dat/);
  });

  test('a modified document is offered a save before Open, and New asks before it clears', async () => {
    const { page } = await openPage(browser);
    await typeInto(page, 'Channel A-7, RX Frequency', '28.125');
    await press(page, 'Open');
    await answer(page, 'File has been modify,save it now?', 'Cancel', ['Yes', 'No', 'Cancel']);
    await waitIdle(page, 'Open cancelled');
    assert.equal(await cell(page, 'Channel A-7, RX Frequency'), '28.125000');
    await press(page, 'New');
    await answer(page, 'All data will be cleared.', 'OK', ['OK', 'Cancel']);
    await waitIdle(page, 'New');
    assert.equal(await cell(page, 'Channel A-7, RX Frequency'), '');
    assert.equal(await page.$eval('#status-modified', (e) => e.textContent), '');
  });

  test('once loaded, the page comes back and edits a file with its server stopped', async () => {
    const server = await serveSite(env.site, 0);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const club = join(work, 'offline.dat');
    await cli(null, 'new', '-o', club);
    const { page, errors } = await openPage(browser, { origin });
    await within(page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 'the offline copy of the site');
    await new Promise((done) => server.close(done));
    await page.reload();
    await page.waitForSelector('body[data-ready]', { timeout: kStepMs });
    await openFile(page, club);
    await page.waitForFunction(() => document.title.includes('offline.dat'), { timeout: kStepMs });
    await typeInto(page, 'Channel A-9, RX Frequency', '29.1');
    assert.equal(await cell(page, 'Channel A-9, TX Frequency'), '29.100000');
    assert.deepEqual(errors, []);
    // The installable app: its manifest names the program's icon.
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
    assert.ok(manifest.icons.some((i) => i.sizes === '512x512' && i.type === 'image/png'));
  });

  test('?lang=zh shows the Chinese captions, and the language chosen is kept for the next visit', async () => {
    const r = await radio();
    const { page } = await openPage(browser, { radio: r, granted: true, query: '?lang=zh' });
    await page.waitForSelector('::-p-aria([name="从对讲机读取数据"][role="button"])', { timeout: kStepMs });
    assert.equal(await cell(page, '信道 A-1，接收频率'), '28.015000');
    await press(page, '从对讲机读取数据');
    await answer(page, '从对讲机读取数据。', '取消', ['确定', '取消']);
    await waitIdle(page, 'the declined read');
    assert.equal(await page.$eval('#status-note', (e) => e.textContent), '已取消从对讲机读取：文档未改变。');

    await page.select('#language', '2');
    await page.goto(page.url().replace('?lang=zh', ''));
    await page.waitForSelector('body[data-ready]', { timeout: kStepMs });
    assert.equal(await page.$eval('html', (e) => e.lang), 'zh');
    await page.select('#language', '1');
    await page.waitForSelector('::-p-aria([name="Read from Radio"][role="button"])', { timeout: kStepMs });
  });
});

/** zt640hn-web with `args`; resolves with the process and the lines it printed first. */
async function startServer(args, lines = 1) {
  const child = spawn(env.server, ['--lang', 'en', ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  const said = [];
  const reader = createInterface({ input: child.stdout });
  const all = new Promise((resolve) => reader.on('line', (line) => { if (said.push(line) === lines) resolve(); }));
  await within(Promise.race([all, once(child, 'exit')]), 'the address zt640hn-web serves on');
  return { child, said };
}

/** The status and content type of a request for `path` as given, without normalising it. */
function get(origin, path) {
  return new Promise((resolve, reject) => {
    const req = request(`${origin}/`, { path }, (res) => {
      res.resume();
      resolve([res.statusCode, res.headers['content-type']]);
    });
    req.on('error', reject);
    req.end();
  });
}

describe('zt640hn-web', { skip: !env.server && 'ZT_WEB_SERVER names no program' }, () => {
  test('serves the site on 127.0.0.1 by default, its files as what they are, nothing outside it', async () => {
    const { child, said } = await startServer(['--site', env.site, '--listen', '127.0.0.1:0']);
    try {
      const [, origin] = said[0].match(/^The programmer is served on (http:\/\/127\.0\.0\.1:\d+)\/ \(Ctrl\+C stops it\)\.$/);
      for (const [path, status, type] of [
        ['/', 200, 'text/html; charset=utf-8'],
        ['/?lang=zh', 200, 'text/html; charset=utf-8'],
        ['/core.wasm', 200, 'application/wasm'],
        ['/app.js', 200, 'text/javascript; charset=utf-8'],
        ['/manifest.webmanifest', 200, 'application/manifest+json'],
        ['/nothing.js', 404, 'text/plain; charset=utf-8'],
        ['/../CMakeCache.txt', 403, 'text/plain; charset=utf-8'],
        ['/%2e%2e/CMakeCache.txt', 403, 'text/plain; charset=utf-8'],
      ]) {
        assert.deepEqual(await get(origin, path), [status, type], path);
      }
      const { page, errors } = await openPage(browser, { origin });
      assert.equal(await cell(page, 'Channel A-1, RX Frequency'), '28.015000');
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      child.kill();
    }
  });

  test('on a shop\'s network it says that Web Serial then needs HTTPS; an address that is none is refused', async () => {
    const { child, said } = await startServer(['--site', env.site, '--listen', '0.0.0.0:0'], 2);
    child.kill();
    assert.match(said[1], /^Browsers open a serial port only for a page of 127\.0\.0\.1 or one served over HTTPS/);
    const refused = await run(env.server, ['--lang', 'en', '--listen', 'somewhere']).catch((e) => e);
    assert.equal(refused.code, 2);
    assert.match(refused.stderr, /--listen takes ADDRESS:PORT/);
  });
});

describe('screenshots for the README', { skip: !env.shots && 'ZT_WEB_SHOTS names no folder' }, () => {
  test('the page in both languages, light and dark', async () => {
    await mkdir(env.shots, { recursive: true });
    const rx = { en: (n) => `Channel A-${n}, RX Frequency`, zh: (n) => `信道 A-${n}，接收频率` };
    for (const [lang, scheme] of [['en', 'light'], ['zh', 'light'], ['en', 'dark'], ['zh', 'dark']]) {
      const { page } = await openPage(browser, { query: `?lang=${lang}`, scheme });
      await typeInto(page, rx[lang](2), '28.305');
      await typeInto(page, rx[lang](3), '29.6');
      await page.click('#grid-body tr:nth-child(2) th');
      await page.screenshot({ path: join(env.shots, `web-${lang}${scheme === 'dark' ? '-dark' : ''}.png`) });
      await page.close();
    }
  });
});
