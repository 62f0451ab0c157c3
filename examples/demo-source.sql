-- The demo's source database: a few tables of varied types. Runs on SQLite and on SQL Server.
create table customers (
    id int primary key,
    name varchar(60) not null,
    email varchar(120),
    credit decimal(12, 2),
    vip int,
    signed_up varchar(30)
);
create index ix_customers_email on customers (email);
insert into customers values (1, 'Ada Lovelace', 'ada@example.org', 1500.50, 1, '2021-03-04');
insert into customers values (2, 'Alan Turing', 'alan@example.org', 250.00, 0, '23/06/2021');
insert into customers values (3, 'Grace Hopper', null, 9999.99, 1, 'Dec 9 2021');
insert into customers values (4, 'Edsger Dijkstra', 'ewd@example.org', null, 0, '11 May 2022');
insert into customers values (5, 'Zoë Ångström', 'zoe@example.org', 12.34, 0, '2022.08.06');
create table orders (
    id int primary key,
    customer_id int not null,
    amount decimal(12, 2),
    ordered_on varchar(30),
    shipped_on varchar(30),
    note varchar(200)
);
create index ix_orders_customer on orders (customer_id, ordered_on);
insert into orders values (100, 1, 120.00, '15/01/2024', '17 Jan 2024', 'first order');
insert into orders values (101, 1, 75.25, '01/02/2024', '05 Feb 2024', null);
insert into orders values (102, 2, 19.99, '03/02/2024', null, 'not shipped yet');
insert into orders values (103, 3, -5.00, '10/02/2024', '12 Feb 2024', 'refund booked as an order');
insert into orders values (104, 5, 42.00, '01/03/2024', '04 Mar 2024', 'note with ''quotes'' and ; semicolon');
create table products (
    code varchar(10) primary key,
    title varchar(80) not null,
    price decimal(10, 2),
    weight float
);
insert into products values ('P-1', 'Slide rule', 12.50, 0.25);
insert into products values ('P-2', 'Abacus', 30.00, 1.5);
