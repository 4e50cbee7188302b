// Program > History…: the transfers this browser kept, as the desktop's
// history window shows them: the radios, most recently seen first, and the
// entries of the radio chosen (or all), newest first, a radio left
// half-written in red. What can be done with an entry's image: open it as
// the document, compare the document or the radio with it, write it back,
// export it; and the whole history exported or imported as a file.

import { openFrame } from './prompt.js';

function button(text, onClick) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  b.addEventListener('click', onClick);
  return b;
}

/** A table of `rows` ({cells, halfWritten}), one radio button a row named by `name(row)`. */
function listTable(group, columns, rows, name, onChoose) {
  const table = document.createElement('table');
  const head = document.createElement('tr');
  for (const text of columns) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = text;
    head.append(th);
  }
  table.createTHead().append(head);
  const body = table.createTBody();
  rows.forEach((row, i) => {
    const tr = document.createElement('tr');
    if (row.halfWritten) tr.classList.add('half-written');
    row.cells.forEach((text, column) => {
      const td = document.createElement('td');
      if (column === 0) {
        const pick = document.createElement('input');
        pick.type = 'radio';
        pick.name = group;
        pick.setAttribute('aria-label', name(row));
        pick.addEventListener('change', () => onChoose(i));
        td.append(pick, ` ${text}`);
      } else {
        td.textContent = text;
      }
      tr.append(td);
    });
    body.append(tr);
  });
  return table;
}

/**
 * `view`: the core's {radios, entries} of `entries` (the kept entries,
 * newest first); `actions`: { open, compare, compareRadio, write,
 * exportImage } each taking the entry chosen, and exportAll, importAll;
 * open, compareRadio, write and importAll close the window.
 */
export function showHistory({ captions, entries, view, actions }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', c.historyTitle, (box) => {
      box.classList.add('options', 'history');
      const heading = document.createElement('h2');
      heading.textContent = c.historyTitle;
      const content = document.createElement('div');
      content.className = 'scroll';

      const radiosTitle = document.createElement('h3');
      radiosTitle.textContent = c.radiosName;
      const allRow = { serial: null, cells: [c.allEntries, '', '', '', '', String(entries.length)], halfWritten: false };
      const radioRows = [allRow, ...view.radios];
      const radios = listTable('history-radio', c.radioColumns, radioRows, (row) => row.cells[0], (i) => showRadio(i));
      radios.classList.add('radios');
      const note = document.createElement('p');
      note.className = 'note';
      note.textContent = c.halfWrittenNote;
      note.hidden = !view.radios.some((r) => r.halfWritten);
      const entriesPlace = document.createElement('div');

      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      const [openName, compareName, compareRadioName, writeName, exportName] = c.entryActions;
      let chosen = null;
      const closing = (act) => () => {
        const entry = chosen;
        frame.close();
        resolve();
        act(entry);
      };
      const withImage = [
        button(openName, closing(actions.open)),
        button(compareName, () => actions.compare(chosen)),
        button(compareRadioName, closing(actions.compareRadio)),
        button(writeName, closing(actions.write)),
        button(exportName, () => actions.exportImage(chosen)),
      ];
      const choose = (entry) => {
        chosen = entry;
        for (const b of withImage) b.disabled = !entry || !entry.image;
      };

      function showRadio(i) {
        const radio = radioRows[i];
        const shown = [];
        entries.forEach((entry, k) => {
          const row = view.entries[k];
          if (!row.cells.length) return;
          if (radio.serial !== null && row.serial !== radio.serial) return;
          shown.push({ entry, row: { cells: [row.serial || c.notIdentified, ...row.cells], halfWritten: row.halfWritten } });
        });
        const table = listTable('history-entry', [c.radioColumns[0], ...c.entryColumns], shown.map((s) => s.row),
          (row) => `${row.cells[1]} ${row.cells[2]}`, (k) => choose(shown[k].entry));
        table.classList.add('entries');
        entriesPlace.replaceChildren(table);
        const first = table.querySelector('input');
        if (first) first.checked = true;
        choose(shown.length ? shown[0].entry : null);
      }

      content.append(radiosTitle, radios, note, entriesPlace);
      buttons.append(...withImage, button(c.exportHistory, () => actions.exportAll()),
        button(c.importHistory, closing(actions.importAll)),
        button(c.close, () => { frame.close(); resolve(); }));
      radios.querySelector('input').checked = true;
      showRadio(0);
      box.append(heading, content, buttons);
    });
  });
}
