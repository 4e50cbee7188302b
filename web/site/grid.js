// The channel grid: six groups of 60 rows, a receive and transmit frequency
// typed as MHz, the switches and scan chosen from their two entries. Every
// cell is named for a screen reader as "Channel A-7, RX Frequency"; what is
// stored and refused is the core's (channel store rules), the grid only
// shows the row as the core has it afterwards.

const kRows = 60;
const kGroups = ['A', 'B', 'C', 'D', 'E', 'F'];
const kFirstSwitch = 3; // field codes: 1 RX, 2 TX, 3..8 switches, 9 scan
const kScan = 9;

export class ChannelGrid {
  /** `onStore(n, code, value)` stores a cell and returns after its messages. */
  constructor({ session, onStore }) {
    this.session = session;
    this.onStore = onStore;
    this.captions = null;
    this.tabs = document.getElementById('groups');
    this.head = document.getElementById('grid-head');
    this.body = document.getElementById('grid-body');
    this.cells = [];
    this.build();
  }

  build() {
    kGroups.forEach((letter, g) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.textContent = letter;
      tab.addEventListener('click', () => this.showGroup(g));
      this.tabs.append(tab);
    });
    for (let n = 1; n <= kRows; ++n) {
      const tr = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = String(n);
      tr.append(th);
      const row = [];
      for (let code = 1; code <= kScan; ++code) {
        const td = document.createElement('td');
        td.setAttribute('role', 'gridcell');
        const control = code < kFirstSwitch ? this.frequencyBox(n, code) : this.switchBox(n, code);
        td.append(control);
        tr.append(td);
        row.push(control);
      }
      this.cells.push(row);
      this.body.append(tr);
    }
  }

  frequencyBox(n, code) {
    const box = document.createElement('input');
    box.type = 'text';
    box.inputMode = 'decimal';
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.className = 'frequency';
    const commit = async () => {
      if (box.value.trim() === box.dataset.shown) return;
      await this.onStore(n, code, box.value);
    };
    box.addEventListener('change', commit);
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        commit().then(() => this.focusNext(n, code));
      } else if (e.key === 'Escape') {
        box.value = box.dataset.shown;
      }
    });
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

  focusNext(n, code) {
    const next = code < kScan ? this.cells[n - 1][code] : this.cells[Math.min(n, kRows - 1)][0];
    next.focus();
    if (next.select) next.select();
  }

  setCaptions(captions) {
    this.captions = captions;
    this.head.replaceChildren(...captions.columnHeaders.map((text) => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      return th;
    }));
    this.show();
  }

  showGroup(g) {
    this.session.setGroup(g);
    this.show();
  }

  /** Shows the group the document has current, every row as the core has it. */
  show() {
    const c = this.captions;
    const g = this.session.group();
    [...this.tabs.children].forEach((tab, i) => {
      tab.setAttribute('aria-selected', String(i === g));
      tab.setAttribute('aria-label', `${c.group} ${kGroups[i]}`);
    });
    for (let n = 1; n <= kRows; ++n) this.showRow(n);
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
}
