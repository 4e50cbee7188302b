// The programmer in a real browser: headless Chromium on the built site, its
// serial port a fake that keeps Web Serial's contract and carries the bytes
// to the virtual radio. Run by ctest (web_browser) with
//   ZT_WEB_SITE  the built site (build/web)
//   ZT_RADIO     zt640hn-radio      ZT_CLI  zt640hn-cli      ZT_ROOT  its installation root
//   ZT_WEB_SHOTS where the README's screenshots go (optional)
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import {
  answer, cell, dialogsShown, kLateAnswers, kStepMs, openFile, openPage, press, startBrowser, typeInto, waitForView,
  waitIdle,
} from './browser_session.mjs';
import { startRadio } from './radio_bridge.mjs';

const run = promisify(execFile);
if (!existsSync(join(process.env.ZT_WEB_SITE || '', 'core.wasm'))) {
  console.log(`# skipped: no site in ${process.env.ZT_WEB_SITE} (bash tools/web --build-only builds it)`);
  process.exit(77);
}
const env = {
  site: process.env.ZT_WEB_SITE,
  radio: process.env.ZT_RADIO,
  cli: process.env.ZT_CLI,
  root: process.env.ZT_ROOT,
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

    if (env.shots) {
      await mkdir(env.shots, { recursive: true });
      await page.screenshot({ path: join(env.shots, 'web-en.png') });
    }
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
    const rows = await waitForView(page, '[role="dialog"] tbody tr');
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
    const { page, errors } = await openPage(browser, { radio: r, granted: true });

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
    const closed = new Promise((resolve) => page.once('close', resolve));
    page.once('dialog', (d) => d.dismiss());
    await page.close({ runBeforeUnload: true });
    await within(closed, 'the tab closing without a question');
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

  test('once loaded, the page comes back without the network', async () => {
    const { page } = await openPage(browser);
    await within(page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 'the offline copy of the site');
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready]', { timeout: kStepMs });
    assert.equal(await cell(page, 'Channel A-1, RX Frequency'), '28.015000');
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
