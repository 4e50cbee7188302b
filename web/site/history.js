// The history of transfers in the browser: the only module that touches
// IndexedDB. Each entry is kept whole as the core made it (the JSON of the
// history's spool form, with the image in hex), under its uid, so that an
// entry kept twice is kept once and an export is what the command line's
// history import takes.

const kDatabase = 'zt640hn';
const kStore = 'transfers';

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
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
}

async function sha256Hex(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

/** Keeps the entries (JSON texts of the core) with the SHA-256 of their image. */
export async function keep(texts) {
  if (!texts.length) return;
  const entries = [];
  for (const text of texts) {
    const entry = JSON.parse(text);
    if (entry.image) entry.imageSha256 = await sha256Hex(entry.image);
    entries.push(entry);
  }
  const db = await database();
  const transaction = db.transaction(kStore, 'readwrite');
  const store = transaction.objectStore(kStore);
  let order = Date.now() * 100;
  for (const entry of entries) store.put({ uid: entry.uid, order: order++, entry });
  await done(transaction);
  db.close();
}

/** Every entry kept, newest first. */
export async function entries() {
  const db = await database();
  const transaction = db.transaction(kStore, 'readonly');
  const request = transaction.objectStore(kStore).getAll();
  await done(transaction);
  db.close();
  return request.result
    .sort((a, b) => (b.entry.time === a.entry.time ? b.order - a.order : b.entry.time < a.entry.time ? -1 : 1))
    .map((kept) => kept.entry);
}
