// The history of transfers in the browser: the only module that touches
// IndexedDB and the locks that tell a write under way from one whose page
// is gone. Each entry is kept whole as the core made it (its spool form,
// with the image in hex) under its uid, so that an entry kept twice is kept
// once, a write kept in progress is completed in place, and an export is
// what the command line's history import takes.

const kDatabase = 'zt640hn';
const kStore = 'transfers';
/** Held by the page for as long as the write of an entry in progress runs. */
const lockName = (uid) => `zt640hn-write-${uid}`;

function database() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore, { keyPath: 'uid' });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function done(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    // A request whose error was handled (an entry kept already) does not end the transaction.
    transaction.onerror = (e) => { if (!e.defaultPrevented) reject(transaction.error); };
    transaction.onabort = () => reject(transaction.error);
  });
}

async function sha256Hex(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

/** An entry as kept: the core's object, with the SHA-256 of its image. */
async function kept(text) {
  const entry = typeof text === 'string' ? JSON.parse(text) : text;
  if (entry.image) entry.imageSha256 = await sha256Hex(entry.image);
  return entry;
}

/** Puts entries (objects) into the store; `keepOld`: an entry of a uid kept already stays. */
async function put(entries, { keepOld = false } = {}) {
  const db = await database();
  try {
    const transaction = db.transaction(kStore, 'readwrite');
    const store = transaction.objectStore(kStore);
    let order = Date.now() * 100;
    const added = [];
    for (const entry of entries) {
      const at = order++;
      if (!keepOld) {
        store.put({ uid: entry.uid, order: at, entry });
        continue;
      }
      const request = store.add({ uid: entry.uid, order: at, entry });
      // A uid kept already: the add fails on its own, the rest go on.
      request.onerror = (e) => e.preventDefault();
      request.onsuccess = () => added.push(entry.uid);
    }
    await done(transaction);
    return added.length;
  } finally {
    db.close();
  }
}

/**
 * Keeps one entry the core made (its JSON text). An entry of a write in
 * progress is held by this page until `release()` of the returned handle:
 * a page that goes away lets it go, and the entry counts as abandoned.
 */
export async function keep(text, { inProgress = false } = {}) {
  const entry = await kept(text);
  let release = () => {};
  if (inProgress && navigator.locks) {
    await new Promise((held) => {
      navigator.locks.request(lockName(entry.uid), () => {
        held();
        return new Promise((r) => { release = r; });
      });
    });
  }
  await put([entry]);
  return { uid: entry.uid, release: () => release() };
}

/** Every entry kept, newest first. */
export async function entries() {
  const db = await database();
  try {
    const transaction = db.transaction(kStore, 'readonly');
    const request = transaction.objectStore(kStore).getAll();
    await done(transaction);
    return request.result
      .sort((a, b) => (b.entry.time === a.entry.time ? b.order - a.order : b.entry.time < a.entry.time ? -1 : 1))
      .map((one) => one.entry);
  } finally {
    db.close();
  }
}

/**
 * Entries of a history file (the core's texts) into the store, each once by
 * its uid; resolves with how many were added and how many were there already.
 */
export async function importEntries(texts) {
  const entries = [];
  for (const text of texts) entries.push(await kept(text));
  const added = await put(entries, { keepOld: true });
  return { added, already: entries.length - added };
}

/**
 * Writes in progress whose page is gone (no page holds their lock) are
 * completed by `abandon(text)` (the core's: failed, the radio half-written).
 */
export async function closeAbandoned(abandon) {
  if (!navigator.locks) return 0;
  const open = (await entries()).filter((e) => e.result === 'in-progress');
  const closed = [];
  for (const entry of open) {
    const free = await navigator.locks.request(lockName(entry.uid), { ifAvailable: true }, (lock) => lock !== null);
    if (free) closed.push(JSON.parse(abandon(JSON.stringify(entry))));
  }
  if (closed.length) await put(closed);
  return closed.length;
}
