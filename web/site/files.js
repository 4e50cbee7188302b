// Data files: Open (a .dat or a raw 8192-byte image), Save and Save As. The
// File System Access API where the browser has it (Save then writes back to
// the file that was opened or saved), else an <input type="file"> to open
// and a download named after the document to save. The core reads and
// refuses files; this module only moves bytes.

import { Answer, Question } from './bridge.js';
import { ask } from './prompt.js';

const kTypes = [{ description: 'ZT-640HN', accept: { 'application/octet-stream': ['.dat', '.img'] } }];
const kCsvTypes = [{ description: 'CSV', accept: { 'text/csv': ['.csv'] } }];
const kJsonTypes = [{ description: 'JSON', accept: { 'application/json': ['.json'] } }];

export class DataFiles {
  constructor(session) {
    this.session = session;
    this.handle = null; // the file Save writes to, where the browser gives one
  }

  /** A file the person picks; null when they picked none. */
  async pick(types = kTypes) {
    if (typeof window.showOpenFilePicker === 'function') {
      try {
        const [handle] = await window.showOpenFilePicker({ types, multiple: false });
        return { file: await handle.getFile(), handle };
      } catch (e) {
        if (e && e.name === 'AbortError') return null;
        throw e;
      }
    }
    return new Promise((resolve) => {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = Object.values(types[0].accept).flat().join(',');
      input.hidden = true;
      input.addEventListener('change', () => {
        input.remove();
        resolve(input.files[0] ? { file: input.files[0], handle: null } : null);
      });
      input.addEventListener('cancel', () => {
        input.remove();
        resolve(null);
      });
      document.body.append(input);
      input.click();
    });
  }

  /** Opens a picked file into the document; true when the core took it. */
  async open() {
    const picked = await this.pick();
    if (!picked) return false;
    const bytes = new Uint8Array(await picked.file.arrayBuffer());
    if (!this.session.open(bytes, picked.file.name)) return false;
    // A raw image opens untitled, as a read does: Save then asks where.
    this.handle = this.session.untitled() ? null : picked.handle;
    return true;
  }

  forget() { this.handle = null; }

  /** File > Compare with File: what differs from a picked file; null when none was taken. */
  async compare() {
    const picked = await this.pick();
    if (!picked) return null;
    return this.session.compareWith(new Uint8Array(await picked.file.arrayBuffer()), picked.file.name);
  }

  /** A text file the person picks (a channel list, a history): its bytes and name; null when none. */
  async pickText(kind = 'csv') {
    const picked = await this.pick(kind === 'json' ? kJsonTypes : kCsvTypes);
    if (!picked) return null;
    return { bytes: new Uint8Array(await picked.file.arrayBuffer()), name: picked.file.name };
  }

  /** File > Export Channels (CSV): every channel, named after the document. */
  async exportChannels() {
    const bytes = new TextEncoder().encode(this.session.exportCsv());
    const name = this.session.csvName();
    if (typeof window.showSaveFilePicker === 'function') {
      let handle;
      try {
        handle = await window.showSaveFilePicker({ suggestedName: name, types: kCsvTypes });
      } catch (e) {
        if (e && e.name === 'AbortError') return false;
        throw e;
      }
      return writeTo(handle, bytes);
    }
    download(bytes, name);
    return true;
  }

  /** Save: to the file the document belongs to, else as Save As. */
  async save() {
    if (this.session.untitled() || (!this.handle && typeof window.showSaveFilePicker === 'function')) {
      return this.saveAs();
    }
    // Save writes over the file the document came from: asked first, as on
    // the desktop. A download replaces nothing.
    if (this.handle) {
      const overwrite = this.session.question(Question.OverwriteFile, this.session.fileName());
      if ((await ask(overwrite)) !== Answer.Ok) return false;
    }
    return this.write(this.handle, this.session.fileName());
  }

  async saveAs() {
    const name = this.session.fileName();
    let handle = null;
    if (typeof window.showSaveFilePicker === 'function') {
      try {
        handle = await window.showSaveFilePicker({ suggestedName: name, types: kTypes });
      } catch (e) {
        if (e && e.name === 'AbortError') return false;
        throw e;
      }
    }
    return this.write(handle, handle ? handle.name : name);
  }

  async write(handle, name) {
    const bytes = this.session.save(name);
    if (!bytes) return false;
    if (handle) {
      await writeTo(handle, bytes);
      this.handle = handle;
    } else {
      download(bytes, name);
    }
    // Only a file written makes the document saved.
    this.session.saved();
    return true;
  }
}

async function writeTo(handle, bytes) {
  const out = await handle.createWritable();
  await out.write(bytes);
  await out.close();
  return true;
}

/** Hands `bytes` to the browser as a download named `name`. */
export function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.hidden = true;
  document.body.append(a);
  a.click();
  a.remove();
  // The download takes the bytes from the URL after this returns.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}
