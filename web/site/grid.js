// The channel window: the six groups of 60 rows, a receive and transmit
// frequency typed as MHz, the switches and scan chosen from their two
// entries, the band, the group's emergency channel, and the commands on
// whole rows. Keyboard first, as on the desktop: the arrows move the cursor,
// Enter and Tab walk through the columns (Shift+Tab back) to the next row
// after Scan, Shift with the arrows or Shift+Space selects rows, and the
// row commands have the desktop's keys (Ctrl+C, Ctrl+V, Delete, Ctrl+E,
// Ctrl+D, Ctrl+F, F3) and a context menu (right click, Shift+F10, the Menu
// key). Every cell is named for a screen reader as "Channel A-7, RX
// Frequency"; what is stored and refused is the core's (the channel store
// and its planning commands), the grid only shows the rows as the core has
// them afterwards.

import { Answer } from './bridge.js';
import { ask } from './prompt.js';
import { showSetForSelection } from './windows.js';

const kRows = 60;
const kGroups = ['A', 'B', 'C', 'D', 'E', 'F'];
const kFirstSwitch = 3; // field codes: 1 RX, 2 TX, 3..8 switches, 9 scan
const kScan = 9;
const kPage = 10;

/** The row commands in the desktop's order (kRowCommandCaptions); Move Channel is the desktop's alone. */
const kCommands = [
  { name: 'copy', caption: 0, keys: 'Ctrl+C' },
  { name: 'paste', caption: 1, keys: 'Ctrl+V' },
  { name: 'delete', caption: 2, keys: 'Delete' },
  { name: 'setForSelection', caption: 3, keys: 'Ctrl+E', section: true },
  { name: 'fillDown', caption: 4, keys: 'Ctrl+D' },
  { name: 'insertChannel', caption: 5, section: true },
  { name: 'deleteAndShiftUp', caption: 6 },
  { name: 'sortByFrequency', caption: 7, section: true },
  { name: 'compact', caption: 8 },
  { name: 'find', caption: 10, keys: 'Ctrl+F', section: true },
];

export class ChannelGrid {
  /**
   * `onStore(n, code, value)` stores a cell and returns after its messages;
   * `afterChange()` shows the messages of a command and the document again;
   * `onBand(index)` asks and changes the band.
   */
  constructor({ session, onStore, afterChange, onBand }) {
    this.session = session;
    this.onStore = onStore;
    this.afterChange = afterChange;
    this.onBand = onBand;
    this.captions = null;
    this.tabs = document.getElementById('groups');
    this.head = document.getElementById('grid-head');
    this.body = document.getElementById('grid-body');
    this.table = document.getElementById('grid');
    this.band = document.getElementById('band');
    this.emergency = document.getElementById('emergency');
    this.cells = [];
    this.rows = [];
    this.cursor = { n: 1, code: 1 };
    this.selected = new Set();
    this.anchor = null;
    this.menu = null;
    this.build();
    this.buildFindBar();
  }

  // --- building --------------------------------------------------------------------

  build() {
    kGroups.forEach((letter, g) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.textContent = letter;
      tab.addEventListener('click', () => this.showGroup(g));
      this.tabs.append(tab);
    });
    this.tabs.addEventListener('keydown', (e) => {
      const step = { ArrowLeft: -1, ArrowRight: 1 }[e.key];
      if (!step) return;
      e.preventDefault();
      const g = (this.session.group() + step + kGroups.length) % kGroups.length;
      this.showGroup(g);
      this.tabs.children[g].focus();
    });
    for (let n = 1; n <= kRows; ++n) {
      const tr = document.createElement('tr');
      tr.setAttribute('aria-selected', 'false');
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = String(n);
      th.addEventListener('mousedown', (e) => {
        e.preventDefault();
        this.clickRow(n, e);
      });
      tr.append(th);
      const row = [];
      for (let code = 1; code <= kScan; ++code) {
        const td = document.createElement('td');
        td.setAttribute('role', 'gridcell');
        const control = code < kFirstSwitch ? this.frequencyBox(n, code) : this.switchBox(n, code);
        control.tabIndex = -1;
        control.addEventListener('focus', () => this.entered(n, code));
        td.append(control);
        tr.append(td);
        row.push(control);
      }
      this.rows.push(tr);
      this.cells.push(row);
      this.body.append(tr);
    }
    this.cells[0][0].tabIndex = 0;
    this.body.addEventListener('keydown', (e) => this.onKey(e));
    this.body.addEventListener('contextmenu', (e) => {
      e.preventDefault();
      const td = e.target.closest('tr');
      const n = this.rows.indexOf(td) + 1;
      if (n > 0 && !this.selected.has(n)) this.selectRows([n]);
      this.openMenu(e.clientX, e.clientY);
    });
    // Ctrl+C and Ctrl+V take whole rows while rows are selected, or when no
    // text of a cell is selected: the columns of a channel list, tab-separated.
    this.table.addEventListener('copy', (e) => {
      const box = e.target;
      if (!this.selected.size && box.tagName === 'INPUT' && box.selectionStart !== box.selectionEnd) return;
      const text = this.session.copyRows(this.selectedOrCurrent());
      if (!text) return;
      e.preventDefault();
      e.clipboardData.setData('text/plain', text);
    });
    this.table.addEventListener('paste', (e) => {
      const text = e.clipboardData.getData('text/plain');
      // A single value goes into the cell as typed.
      if (!/[\t\n]/.test(text.trim())) return;
      e.preventDefault();
      this.paste(text);
    });
    this.band.addEventListener('change', () => this.onBand(Number(this.band.value)));
    this.emergency.addEventListener('change', () => {
      if (this.session.setEmergencyChannel(Number(this.emergency.value))) this.afterChange();
    });
  }

  frequencyBox(n, code) {
    const box = document.createElement('input');
    box.type = 'text';
    box.inputMode = 'decimal';
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.className = 'frequency';
    box.addEventListener('change', () => this.commit(box, n, code));
    return box;
  }

  switchBox(n, code) {
    const box = document.createElement('select');
    box.append(document.createElement('option'), document.createElement('option'));
    box.options[0].value = '0';
    box.options[1].value = '1';
    box.addEventListener('change', () => this.onStore(n, code, box.value));
    return box;
  }

  /** Stores what was typed into a frequency box, unless it shows the stored value. */
  commit(box, n, code) {
    if (box.value.trim() === box.dataset.shown) return Promise.resolve();
    return this.onStore(n, code, box.value);
  }

  // --- captions and drawing ------------------------------------------------------------

  setCaptions(captions) {
    this.captions = captions;
    this.head.replaceChildren(...captions.columnHeaders.map((text) => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      return th;
    }));
    document.getElementById('band-label').textContent = captions.bandSelector;
    this.band.replaceChildren(...this.session.bandTexts().map((text, i) => new Option(text, String(i))));
    this.findLabel.textContent = captions.findLabel;
    this.findNext.textContent = captions.findNext;
    this.findClose.setAttribute('aria-label', captions.findClose);
    this.findClose.title = captions.findClose;
    this.closeMenu();
    this.show();
  }

  showGroup(g) {
    this.closeMenu();
    this.selectRows([]);
    this.session.setGroup(g);
    this.show();
  }

  /** Shows the group the document has current, every row as the core has it. */
  show() {
    const c = this.captions;
    const g = this.session.group();
    [...this.tabs.children].forEach((tab, i) => {
      tab.setAttribute('aria-selected', String(i === g));
      tab.tabIndex = i === g ? 0 : -1;
      tab.setAttribute('aria-label', `${c.group} ${kGroups[i]}`);
    });
    this.table.setAttribute('aria-label', `${c.gridName} ${kGroups[g]}`);
    this.band.value = String(this.session.band());
    for (let n = 1; n <= kRows; ++n) this.showRow(n);
    this.showEmergency();
  }

  showEmergency() {
    const c = this.captions;
    const letter = kGroups[this.session.group()];
    document.getElementById('emergency-label').textContent = `${c.emergencyChannel} ${letter}`;
    const choices = this.session.emergencyChoices();
    this.emergency.replaceChildren(...choices.map((n) => new Option(String(n), String(n))));
    this.emergency.value = String(this.session.emergencyChannel());
  }

  showRow(n) {
    const c = this.captions;
    const letter = kGroups[this.session.group()];
    const texts = this.session.row(n);
    const exists = texts[0] !== '';
    this.cells[n - 1].forEach((control, i) => {
      const code = i + 1;
      // The cell and its control are named alike, whatever the cell holds.
      const name = `${c.cellChannel}${letter}-${n}${c.cellSeparator}${c.fieldNames[i]}`;
      control.setAttribute('aria-label', name);
      control.parentElement.setAttribute('aria-label', name);
      if (code < kFirstSwitch) {
        control.value = texts[i];
        control.dataset.shown = texts[i];
        // Transmit follows an existing channel only.
        control.disabled = code === 2 && !exists;
        return;
      }
      const [off, on] = code === kScan ? [c.scanDel, c.scanAdd] : [c.switchOff, c.switchOn];
      control.options[0].textContent = off;
      control.options[1].textContent = on;
      control.disabled = !exists;
      control.value = exists ? (texts[i] === on ? '1' : '0') : '';
      if (!exists) control.selectedIndex = -1;
    });
  }

  // --- the cursor ----------------------------------------------------------------------

  hasChannel(n) { return this.session.row(n)[0] !== ''; }

  entered(n, code) {
    const before = this.cells[this.cursor.n - 1][this.cursor.code - 1];
    before.tabIndex = -1;
    this.cursor = { n, code };
    this.cells[n - 1][code - 1].tabIndex = 0;
  }

  /**
   * Puts the cursor on a cell; a transmit frequency or switch of a row
   * without a channel puts it back into the receive column, as on the desktop.
   */
  focusCell(n, code) {
    const row = Math.min(Math.max(n, 1), kRows);
    const column = code >= 2 && !this.hasChannel(row) ? 1 : Math.min(Math.max(code, 1), kScan);
    const control = this.cells[row - 1][column - 1];
    control.focus();
    if (control.select) control.select();
    control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  /** Enter and Tab: the next column, past Scan the next row (60 wraps to 1). */
  nextColumn(n, code) {
    if (code < kScan && (code < 2 || this.hasChannel(n))) return [n, code + 1];
    return [n % kRows + 1, 1];
  }

  previousColumn(n, code) {
    if (code > 1) return [n, code - 1];
    const row = n === 1 ? kRows : n - 1;
    return [row, this.hasChannel(row) ? kScan : 1];
  }

  async onKey(e) {
    const td = e.target.closest('td');
    if (!td) return;
    const { n, code } = this.cursor;
    const box = e.target;
    const editing = box.tagName === 'INPUT' && box.value.trim() !== box.dataset.shown;
    const ctrl = e.ctrlKey || e.metaKey;
    const moveTo = (row, column) => {
      e.preventDefault();
      this.focusCell(row, column);
    };
    if (e.key === 'Escape' && box.tagName === 'INPUT') {
      box.value = box.dataset.shown;
      box.select();
      return;
    }
    if (ctrl) {
      const command = { e: 'setForSelection', d: 'fillDown', f: 'find' }[e.key.toLowerCase()];
      if (command) {
        e.preventDefault();
        this.run(command);
      }
      return;
    }
    if (e.key === 'F3') {
      e.preventDefault();
      this.findAgain(e.shiftKey);
      return;
    }
    if (e.key === 'ContextMenu' || (e.key === 'F10' && e.shiftKey)) {
      e.preventDefault();
      const at = td.getBoundingClientRect();
      this.openMenu(at.left + 8, at.bottom);
      return;
    }
    switch (e.key) {
      case 'Enter': {
        e.preventDefault();
        if (box.tagName === 'INPUT') {
          const empty = box.value.trim() === '';
          await this.commit(box, n, code);
          // An empty receive frequency goes to the next line.
          if (code === 1 && empty) this.focusCell(n % kRows + 1, 1);
          else this.focusCell(...this.nextColumn(n, code));
        } else {
          this.focusCell(...this.nextColumn(n, code));
        }
        return;
      }
      case 'Tab': {
        if (box.tagName === 'INPUT') this.commit(box, n, code);
        const [row, column] = e.shiftKey ? this.previousColumn(n, code) : this.nextColumn(n, code);
        // Past the last cell (or before the first) the grid is left.
        if ((!e.shiftKey && row === 1 && n === kRows) || (e.shiftKey && row === kRows && n === 1)) return;
        moveTo(row, column);
        return;
      }
      case 'ArrowUp':
      case 'ArrowDown': {
        if (e.altKey) return; // opens a list
        const row = e.key === 'ArrowUp' ? Math.max(1, n - 1) : Math.min(kRows, n + 1);
        if (box.tagName === 'INPUT') this.commit(box, n, code);
        if (e.shiftKey) this.extendSelection(n, row);
        else if (this.selected.size) this.selectRows([]);
        moveTo(row, code);
        return;
      }
      case 'PageUp':
      case 'PageDown': {
        const row = e.key === 'PageUp' ? Math.max(1, n - kPage) : Math.min(kRows, n + kPage);
        if (box.tagName === 'INPUT') this.commit(box, n, code);
        if (e.shiftKey) this.extendSelection(n, row);
        moveTo(row, code);
        return;
      }
      case 'ArrowLeft':
      case 'ArrowRight':
        // While a value is being typed the arrows move in the text.
        if (editing) return;
        moveTo(n, e.key === 'ArrowLeft' ? Math.max(1, code - 1) : Math.min(kScan, code + 1));
        return;
      case 'Home':
      case 'End':
        if (editing) return;
        moveTo(e.key === 'Home' ? 1 : kRows, code);
        return;
      case ' ':
        if (e.shiftKey) {
          e.preventDefault();
          this.extendSelection(n, n);
        }
        return;
      case 'Delete':
        // Selected rows go; otherwise Delete edits the text.
        if (this.selected.size && !editing) {
          e.preventDefault();
          this.run('delete');
        }
        return;
      default:
    }
  }

  // --- rows selected ---------------------------------------------------------------------

  selectRows(channels) {
    this.selected = new Set(channels);
    this.rows.forEach((tr, i) => {
      const on = this.selected.has(i + 1);
      tr.setAttribute('aria-selected', String(on));
      tr.classList.toggle('selected', on);
    });
  }

  /** Shift with the arrows or a click: the rows from the anchor to `to`. */
  extendSelection(from, to) {
    if (this.anchor === null || !this.selected.size) this.anchor = from;
    const [a, b] = this.anchor < to ? [this.anchor, to] : [to, this.anchor];
    this.selectRows(Array.from({ length: b - a + 1 }, (_, i) => a + i));
  }

  clickRow(n, e) {
    this.closeMenu();
    if (e.shiftKey) {
      this.extendSelection(this.cursor.n, n);
    } else if (e.ctrlKey || e.metaKey) {
      const next = new Set(this.selected);
      if (next.has(n)) next.delete(n);
      else next.add(n);
      this.selectRows([...next]);
      this.anchor = n;
    } else {
      this.selectRows([n]);
      this.anchor = n;
    }
    this.focusCell(n, 1);
  }

  /** The rows selected, ascending, or the cursor's row when none is. */
  selectedOrCurrent() {
    return this.selected.size ? [...this.selected].sort((a, b) => a - b) : [this.cursor.n];
  }

  // --- the row commands -------------------------------------------------------------------

  async paste(text) {
    const first = this.selectedOrCurrent()[0];
    let r = this.session.paste(text, first, false);
    if (r.question) {
      if ((await ask(r.question)) !== Answer.Yes) return;
      r = this.session.paste(text, first, true);
    }
    await this.afterChange();
    if (r.pasted.length) this.selectRows(r.pasted);
  }

  /** Runs a row command by name, with its messages; the view follows. */
  async run(name) {
    this.closeMenu();
    const s = this.session;
    const rows = this.selectedOrCurrent();
    switch (name) {
      case 'copy': {
        const text = s.copyRows(rows);
        if (text && navigator.clipboard) await navigator.clipboard.writeText(text);
        return;
      }
      case 'paste':
        if (navigator.clipboard) await this.paste(await navigator.clipboard.readText());
        return;
      case 'delete':
        s.deleteRows(rows);
        break;
      case 'setForSelection': {
        const channels = rows.filter((n) => this.hasChannel(n));
        if (!channels.length) return;
        await showSetForSelection({
          captions: this.captions,
          group: kGroups[s.group()],
          channels,
          submit: async (switches, transmit, choice, typed) => {
            const taken = s.setForSelection(channels, switches, transmit, choice, typed);
            await this.afterChange();
            return taken;
          },
        });
        this.focusCell(this.cursor.n, this.cursor.code);
        return;
      }
      case 'fillDown':
        if (rows.length < 2) return;
        s.fillDown(this.cursor.code, rows);
        break;
      case 'insertChannel':
        s.insertChannel(rows[0]);
        break;
      case 'deleteAndShiftUp':
        s.deleteAndShiftUp(rows);
        break;
      case 'sortByFrequency':
        s.sortByFrequency(rows.length > 1 ? rows : []);
        break;
      case 'compact':
        s.compact();
        break;
      case 'find':
        this.openFindBar();
        return;
      default:
        return;
    }
    await this.afterChange();
    this.focusCell(this.cursor.n, this.cursor.code);
  }

  // --- the context menu ---------------------------------------------------------------------

  openMenu(x, y) {
    this.closeMenu();
    const c = this.captions;
    const menu = document.createElement('div');
    menu.className = 'menu-popup';
    menu.setAttribute('role', 'menu');
    menu.setAttribute('aria-label', c.rowCommands);
    const items = [];
    for (const command of kCommands) {
      if (command.section && items.length) {
        const line = document.createElement('div');
        line.setAttribute('role', 'separator');
        menu.append(line);
      }
      const item = document.createElement('button');
      item.type = 'button';
      item.setAttribute('role', 'menuitem');
      item.tabIndex = -1;
      item.textContent = c.rowCommandNames[command.caption];
      if (command.keys) {
        const keys = document.createElement('span');
        keys.className = 'keys';
        keys.textContent = command.keys;
        keys.setAttribute('aria-hidden', 'true');
        item.append(keys);
        item.setAttribute('aria-keyshortcuts', command.keys.replace('Ctrl', 'Control'));
      }
      item.addEventListener('click', () => this.run(command.name));
      items.push(item);
      menu.append(item);
    }
    menu.addEventListener('keydown', (e) => {
      const i = items.indexOf(document.activeElement);
      if (e.key === 'Escape' || e.key === 'Tab') {
        e.preventDefault();
        this.closeMenu();
        this.focusCell(this.cursor.n, this.cursor.code);
      } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        const step = e.key === 'ArrowDown' ? 1 : items.length - 1;
        items[(i + step) % items.length].focus();
      }
    });
    document.body.append(menu);
    const box = menu.getBoundingClientRect();
    menu.style.left = `${Math.max(0, Math.min(x, window.innerWidth - box.width))}px`;
    menu.style.top = `${Math.max(0, Math.min(y, window.innerHeight - box.height))}px`;
    this.menu = menu;
    items[0].focus();
    this.menuAway = (e) => { if (!menu.contains(e.target)) this.closeMenu(); };
    document.addEventListener('mousedown', this.menuAway);
  }

  closeMenu() {
    if (!this.menu) return;
    this.menu.remove();
    this.menu = null;
    document.removeEventListener('mousedown', this.menuAway);
  }

  // --- the find bar ---------------------------------------------------------------------------

  buildFindBar() {
    const bar = document.getElementById('find-bar');
    this.findBar = bar;
    this.findLabel = document.createElement('label');
    this.findLabel.htmlFor = 'find-text';
    this.findText = document.createElement('input');
    this.findText.id = 'find-text';
    this.findText.type = 'text';
    this.findText.inputMode = 'decimal';
    this.findText.autocomplete = 'off';
    this.findNext = document.createElement('button');
    this.findNext.type = 'button';
    this.findNext.addEventListener('click', () => this.findAgain(false));
    this.findStatus = document.createElement('span');
    this.findStatus.setAttribute('role', 'status');
    this.findClose = document.createElement('button');
    this.findClose.type = 'button';
    this.findClose.textContent = '×';
    this.findClose.addEventListener('click', () => this.closeFindBar());
    this.findText.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === 'F3') {
        e.preventDefault();
        this.findAgain(e.shiftKey);
      } else if (e.key === 'Escape') {
        e.preventDefault();
        this.closeFindBar();
      }
    });
    bar.append(this.findLabel, this.findText, this.findNext, this.findStatus, this.findClose);
  }

  openFindBar() {
    this.findBar.hidden = false;
    this.findText.focus();
    this.findText.select();
  }

  closeFindBar() {
    this.findBar.hidden = true;
    this.findStatus.textContent = '';
    this.focusCell(this.cursor.n, this.cursor.code);
  }

  /** F3: the next channel with the frequency typed (Shift: the one before), in any group. */
  findAgain(backwards) {
    if (this.findBar.hidden || !this.findText.value.trim()) {
      this.openFindBar();
      return;
    }
    const { n, code } = this.cursor;
    const found = this.session.find(this.findText.value, this.session.group(), n, code === 2 ? 2 : 1, backwards);
    this.findStatus.textContent = found ? '' : this.captions.findNotFound;
    if (!found) return;
    if (found.group !== this.session.group()) this.showGroup(found.group);
    this.focusCell(found.channel, found.column);
    this.findText.focus();
  }
}
